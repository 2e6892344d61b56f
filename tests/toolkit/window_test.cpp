/*
 * Tests a skinned window built from a zip skin held in memory. The suite setup builds the archive
 * once and points the shared SkinResources singleton at it, so every TestWindow loads Dlg\Main.xml
 * from it. TestWindow logs the keys, notifications and lifecycle calls that reach its overrides,
 * and the tests post or send real window messages and compare those logs with expected lists. Keys
 * go through RunMessageLoop so that the message filters see them before the window does, and
 * PumpMessages drains whatever is left. Other tests cover filter chains on plain STATIC windows
 * and a child process that must show a failure box.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/unique_com.h"
#include "base/unique_resource.h"
#include "support/child_process.h"
#include "support/failure_box.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/skin_fixtures.h"
#include "toolkit/window/layout_builder.h"
#include "toolkit/window/message_loop.h"
#include "toolkit/window/window_wnd.h"

namespace SkinUI {
namespace {

// Removes and dispatches at most 200 queued messages for any window on the thread. Each message
// goes to RunMessageFilters first and is neither translated nor dispatched when a filter consumed
// it. The cap keeps a window that keeps posting to itself from holding the test forever.
void PumpMessages(HWND window) {
    MSG msg{};
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (RunMessageFilters(msg)) continue;
        ::TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    (void)window;
}

// Each override appends to its log and then calls the base, so the window behaves as an unchanged
// WindowImplBase while the test watches what reached it.
class TestWindow : public WindowImplBase {
public:
    std::vector<WPARAM> defaultKeys;
    std::vector<WPARAM> keysReachingWindow;
    std::vector<std::wstring> notifications;
    // ready becomes true only when the loaded layout holds closebtn, which shows the skin was
    // read. final is set only after the base OnWindowFinal has returned.
    bool ready = false;
    bool final = false;

    // Exposes the protected paint manager so tests can find controls, move the focus and read the
    // scale.
    CPaintManagerUI& Manager() { return paintManager_; }

protected:
    const wchar_t* WindowClassName() const override { return L"QuilloToolkitTestWindow"; }
    std::wstring GetLayoutFile() const override { return L"Dlg\\Main.xml"; }
    bool OnWindowReady() override {
        ready = paintManager_.FindControlByName(L"closebtn") != nullptr;
        return true;
    }
    bool OnDefaultKey(WPARAM key) override {
        defaultKeys.push_back(key);
        return WindowImplBase::OnDefaultKey(key);
    }
    // Records only WM_KEYDOWN. Comparing this log with defaultKeys shows whether a key that a
    // filter saw still went on to the window.
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (message == WM_KEYDOWN) keysReachingWindow.push_back(wParam);
        return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
    }
    // Each entry is the type, a space and the sender's name, so a sender without a name leaves a
    // trailing space, as in "windowinit ".
    void Notify(TNotifyUI& msg) override {
        notifications.push_back(msg.type + L" " + msg.sender->GetName());
        WindowImplBase::Notify(msg);
    }
    void OnWindowFinal(HWND hwnd) override {
        WindowImplBase::OnWindowFinal(hwnd);
        final = true;
    }
};

class WindowTest : public ::testing::Test {
protected:
    // The archive is built once per suite and kept on the heap in skin_ until TearDownTestSuite.
    // Main.xml is added deflated and the other entries stored, so both kinds are read. Loop.xml
    // includes itself.
    static void SetUpTestSuite() {
        skin_ = new std::vector<std::uint8_t>(
            testing::ZipBuilder()
                .Add("res.xml", "<Res><Xml id=\"main\" path=\"Dlg/Main.xml\"/></Res>")
                .Add("Dlg/Main.xml",
                     "<Window size=\"300,200\" caption=\"0,0,0,40\" roundcorner=\"4,4\">"
                     "<VerticalLayout bkcolor=\"#FFFFFFFF\"><Control height=\"40\"/>"
                     "<Button name=\"closebtn\" height=\"30\" tooltip=\"Close it\"/><Control/>"
                     "<HorizontalLayout height=\"20\"><Button name=\"ok\"/><CheckBox name=\"agree\"/></HorizontalLayout>"
                     "</VerticalLayout></Window>",
                     true)
                .Add("Row.xml", "<HorizontalLayout height=\"10\"/>")
                .Add("Loop.xml", "<VerticalLayout><Include source=\"Loop.xml\" count=\"100\"/></VerticalLayout>")
                .Build());
        // Resetting first puts the singleton in its starting state whatever an earlier suite left
        // in it. The instance and buffer are then set before the index is loaded from res.xml.
        SkinResources::Get().ResetForTesting();
        SkinResources::Get().SetInstance(GetModuleHandleW(nullptr));
        SkinResources::Get().SetResourceZipBuffer(*skin_, nullptr);
        ASSERT_TRUE(SkinResources::Get().LoadResourceIndex(L"res.xml", nullptr));
    }
    // The singleton is reset before skin_ is freed, the reverse of the setup order, so whatever it
    // kept from SetResourceZipBuffer is dropped before the bytes go.
    static void TearDownTestSuite() {
        SkinResources::Get().ResetForTesting();
        delete skin_;
    }
    static std::vector<std::uint8_t>* skin_;
};

std::vector<std::uint8_t>* WindowTest::skin_ = nullptr;

// Create asks for 10 by 10, but the window must take the 300 by 200 from the layout's size
// attribute and lose WS_CAPTION.
TEST_F(WindowTest, BuildsFromTheSkinAndClosesThroughCloseBtn) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    EXPECT_TRUE(window.ready);
    RECT rect{};
    GetWindowRect(window.GetHWND(), &rect);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(GetWindowLongW(window.GetHWND(), GWL_STYLE) & WS_CAPTION, 0);

    const HWND hwnd = window.GetHWND();
    // At y=20 the point is inside the 40-pixel caption band and over the plain Control of height
    // 40, so the hit test must report HTCAPTION. At y=100 it is client area.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(150, 20)), HTCAPTION) << "a passive control in the caption";
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(150, 100)), HTCLIENT);

    // Enter reaches OnDefaultKey through the message filter and still goes on to the window.
    PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    // WM_QUIT is only retrieved once the queue holds nothing else, so the loop handles the posted
    // Enter first and then returns the exit code 7.
    PostQuitMessage(7);
    EXPECT_EQ(RunMessageLoop(), 7);
    // Flushes painting and anything the key handling posted before the logs are compared.
    UpdateWindow(hwnd);
    PumpMessages(hwnd);
    EXPECT_EQ(window.defaultKeys, std::vector<WPARAM>{VK_RETURN});
    EXPECT_EQ(window.keysReachingWindow, std::vector<WPARAM>{VK_RETURN});

    // The first 40 pixels are the plain Control, so closebtn spans y 40 to 70 and y=55 lands on
    // it. A down and up pair there yields the click notification.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 55));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 55));
    EXPECT_EQ(window.notifications, (std::vector<std::wstring>{L"windowinit ", L"click closebtn"}));
    // The close is posted, so the queue must be drained before the window is gone. Only then have
    // OnWindowFinal run and GetHWND become null.
    PumpMessages(hwnd);
    EXPECT_FALSE(IsWindow(hwnd)) << "closebtn posts WM_CLOSE, which destroys the window";
    EXPECT_TRUE(window.final);
    EXPECT_EQ(window.GetHWND(), nullptr);
}

// A control whose first paint fails as a decoder out of memory would.
class FailingFirstPaint : public CControlUI {
public:
    int paints = 0;

protected:
    // Counts every background paint and throws std::bad_alloc on the first one only. Later paints
    // take the base path.
    void PaintBkColor(DrawSurface& surface) override {
        if (++paints == 1) throw std::bad_alloc();
        CControlUI::PaintBkColor(surface);
    }
};

// Regression: an exception during a message cannot unwind through the system's frames, so it
// ended the process through std::terminate.
TEST_F(WindowTest, AnExceptionWhilePaintingLeavesTheWindowWorking) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    // The root is the VerticalLayout from Main.xml. AddChild takes ownership through the
    // unique_ptr, and failing stays a raw pointer used only to read the count.
    auto* root = dynamic_cast<CContainerUI*>(window.Manager().GetRoot());
    ASSERT_NE(root, nullptr);
    auto* failing = new FailingFirstPaint;
    root->AddChild(std::unique_ptr<CControlUI>(failing));
    const HWND hwnd = window.GetHWND();

    // UpdateWindow sends WM_PAINT at once, so the throw happens inside the window's message
    // handling. paints==1 shows it was thrown, and an empty update region shows the window was
    // still validated rather than asked to paint again forever.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(failing->paints, 1);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE)) << "the failed paint is asked for again and again";

    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(failing->paints, 2) << "the next paint runs as usual";
    // Clicks closebtn at the same point as in the first test, to show input still works after the
    // failed paint.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 55));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 55));
    PumpMessages(hwnd);
    EXPECT_FALSE(IsWindow(hwnd)) << "the window still answers its close button";
}

// Keys as the message loop delivers them: through the window's filters, then to the window.
void PressKeys(HWND hwnd, const std::vector<std::pair<WPARAM, LPARAM>>& keys) {
    // Each key is posted with its own lParam, and the quit posted after them ends RunMessageLoop
    // once they are handled. This way every key passes the window's filters as real input would.
    for (const auto& [key, flags] : keys) PostMessageW(hwnd, WM_KEYDOWN, key, flags);
    PostQuitMessage(0);
    RunMessageLoop();
}

// Bit 30 of WM_KEYDOWN's lParam is the previous key state. When it is set, the key was already
// down, which marks an auto-repeat of a held key.
constexpr LPARAM kFirstPress = 0;
constexpr LPARAM kHeldRepeat = LPARAM{1} << 30;

// Regression: Enter ran the window's default action and then activated the focused button as
// well, so one Enter on a finish button could start the product twice.
TEST_F(WindowTest, EnterActsOnceAndSpaceTogglesTheFocusedCheckBox) {
    // focused names the control given the focus before the keys. defaultKeys and notifications are
    // what must reach OnDefaultKey and Notify after that.
    struct Case {
        const char* what;
        const wchar_t* focused;  // null: nothing has the focus
        std::vector<std::pair<WPARAM, LPARAM>> keys;
        std::vector<WPARAM> defaultKeys;
        std::vector<std::wstring> notifications;
    };
    const std::vector<Case> cases = {
        {"a focused button takes Enter", L"ok", {{VK_RETURN, kFirstPress}}, {}, {L"click ok"}},
        {"a held Enter acts once", L"ok", {{VK_RETURN, kFirstPress}, {VK_RETURN, kHeldRepeat}}, {}, {L"click ok"}},
        {"without a focused button Enter is the default action", nullptr, {{VK_RETURN, kFirstPress}}, {VK_RETURN}, {}},
        {"a focused check box leaves Enter to the default action", L"agree", {{VK_RETURN, kFirstPress}}, {VK_RETURN}, {}},
        {"Space toggles a focused check box", L"agree", {{VK_SPACE, kFirstPress}}, {},
         {L"click agree", L"selectchanged agree"}},
        {"Escape is the default action even on a button", L"ok", {{VK_ESCAPE, kFirstPress}}, {VK_ESCAPE}, {}},
    };
    // Each case gets a fresh window so no log or focus carries over. In "a held Enter acts once",
    // the first press clicks ok, and the repeat with bit 30 set neither clicks again nor reaches
    // OnDefaultKey, leaving one click.
    for (const Case& c : cases) {
        TestWindow window;
        ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
        // Painting and pending messages, windowinit among them, are finished before the log is
        // cleared, so only the keys' effects are compared.
        UpdateWindow(window.GetHWND());
        PumpMessages(window.GetHWND());
        if (c.focused != nullptr) window.Manager().FindControlByName(c.focused)->SetFocus();
        window.notifications.clear();
        PressKeys(window.GetHWND(), c.keys);
        EXPECT_EQ(window.defaultKeys, c.defaultKeys) << c.what;
        EXPECT_EQ(window.notifications, c.notifications) << c.what;
    }
}

// Focus follows the layout's reading order: closebtn in the outer column, then ok and agree in the
// row. The fourth Tab therefore wraps back to closebtn. Keyboard cues stay hidden until a key is
// pressed.
TEST_F(WindowTest, TabMovesTheFocusInReadingOrderAndShowsIt) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    UpdateWindow(window.GetHWND());
    CPaintManagerUI& manager = window.Manager();
    EXPECT_FALSE(manager.Controls().KeyboardCuesShown()) << "focus looks before any key was pressed";
    std::vector<std::wstring> order;
    for (int i = 0; i < 4; ++i) {
        PressKeys(window.GetHWND(), {{VK_TAB, kFirstPress}});
        order.push_back(manager.GetFocus() ? manager.GetFocus()->GetName() : L"<none>");
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"closebtn", L"ok", L"agree", L"closebtn"}));
    EXPECT_TRUE(manager.Controls().KeyboardCuesShown());
    // Shift+Tab goes back: the keyboard state is what the manager reads.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PressKeys(window.GetHWND(), {{VK_TAB, kFirstPress}});
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(manager.GetFocus()->GetName(), L"agree");
}

// The window moved between monitors at 100 % and 150 %: the system suggests the rectangle, and
// the controls, fonts and images follow the new scale.
TEST_F(WindowTest, ADpiChangeRescalesTheWindowToTheSuggestedRectangle) {
    // 144 dots per inch is 150 percent of 96. The first suggested rectangle is 450 by 300, the 300
    // by 200 window scaled by 1.5, and the second step returns to 300 by 200 at 100 percent.
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    ASSERT_EQ(window.Manager().ScalePercent(), 100) << "the test display runs at 96 dots per inch";
    CControlUI* closeButton = window.Manager().FindControlByName(L"closebtn");
    struct Step {
        int dpi;
        RECT suggested;
        int scale;
    };
    // WM_DPICHANGED carries the new DPI in both words of wParam, and lParam points at the
    // suggested rectangle, which the window must take exactly.
    for (const Step& step : {Step{144, {100, 50, 550, 350}, 150}, Step{96, {20, 30, 320, 230}, 100}}) {
        SendMessageW(window.GetHWND(), WM_DPICHANGED, MAKEWPARAM(step.dpi, step.dpi),
                     reinterpret_cast<LPARAM>(&step.suggested));
        UpdateWindow(window.GetHWND());
        RECT placed{};
        GetWindowRect(window.GetHWND(), &placed);
        EXPECT_EQ(window.Manager().ScalePercent(), step.scale);
        EXPECT_TRUE(EqualRect(&placed, &step.suggested)) << step.dpi;
        // closebtn's fixed height of 30 becomes 30*150/100 = 45 at 144 DPI and 30 again at 96. Its
        // position height shows the layout ran again, not only the attribute.
        EXPECT_EQ(closeButton->GetFixedHeight(), 30 * step.scale / 100);
        EXPECT_EQ(closeButton->GetPos().Height(), 30 * step.scale / 100) << "laid out again";
    }
}

// At (150,55) the mouse is over closebtn, whose tooltip is "Close it", and one tool is registered.
// At (150,20) it is over the plain Control, which has none, so the text empties and no tool
// remains.
TEST_F(WindowTest, AControlWithATooltipShowsItWhileTheMouseIsOverIt) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    UpdateWindow(window.GetHWND());
    const ToolTip* tip = window.Manager().Controls().GetToolTip();
    ASSERT_NE(tip, nullptr);
    SendMessageW(window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(150, 55));
    EXPECT_EQ(tip->Text(), L"Close it");
    ASSERT_NE(tip->Handle(), nullptr);
    EXPECT_EQ(SendMessageW(tip->Handle(), TTM_GETTOOLCOUNT, 0, 0), 1);
    SendMessageW(window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(150, 20));
    EXPECT_EQ(tip->Text(), L"");
    EXPECT_EQ(SendMessageW(tip->Handle(), TTM_GETTOOLCOUNT, 0, 0), 0) << "a control without a tooltip shows none";
}

TEST_F(WindowTest, CenterWindowCentresOnTheWorkArea) {
    TestWindow window;
    // Created without WS_VISIBLE. The centres are compared within one pixel because halving odd
    // sums truncates.
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
    window.CenterWindow();
    RECT rect{};
    GetWindowRect(window.GetHWND(), &rect);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((rect.left + rect.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
    EXPECT_EQ(rect.right - rect.left, 300) << "the size is kept";
}

// hwnd is kept outside the scope, so after the object's destructor has run the handle can be
// checked.
TEST_F(WindowTest, DestroyingTheObjectDestroysItsWindow) {
    HWND hwnd = nullptr;
    {
        TestWindow window;
        hwnd = window.Create(nullptr, L"Test", WS_POPUP, 0, 0, 0, 10, 10);
        ASSERT_NE(hwnd, nullptr);
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

// A layout including itself 100 times at every level would never end without an overall bound.
// A screen reader walks the controls with accNavigate: the client area leads to the first and
// last child, siblings lead to each other, and every walk ends at the ends of the list.
TEST_F(WindowTest, AScreenReaderNavigatesTheControlsAndStopsAtBothEnds) {
    // Children are addressed by accessibility child ids counted from 1, with CHILDID_SELF for the
    // client area itself. count is at least the three focusable controls.
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    UniqueComPtr<IAccessible> client;
    ASSERT_EQ(AccessibleObjectFromWindow(window.GetHWND(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         client.put_void()),
              S_OK);
    long count = 0;
    ASSERT_EQ(client->get_accChildCount(&count), S_OK);
    ASSERT_GE(count, 3) << "closebtn, ok and agree";

    // Starts from a VT_I4 id. When the result is not VT_I4, to is set to 0, which the cases read
    // as no child reached.
    const auto navigate = [&client](long direction, long from, long& to) {
        VARIANT start;
        VariantInit(&start);
        start.vt = VT_I4;
        start.lVal = from;
        VARIANT end;
        VariantInit(&end);
        const HRESULT result = client->accNavigate(direction, start, &end);
        to = end.vt == VT_I4 ? end.lVal : 0;
        return result;
    };
    struct Case {
        const char* what;
        long direction;
        long from;
        HRESULT result;
        long to;  // 0: no child reached
    };
    // With count 3, for example, the last child is 3, next after 2 is 3, next after 3 gives
    // S_FALSE, and previous from 4 is no valid child, so it gives E_INVALIDARG.
    const Case cases[] = {
        {"first child of the client area", NAVDIR_FIRSTCHILD, CHILDID_SELF, S_OK, 1},
        {"last child of the client area", NAVDIR_LASTCHILD, CHILDID_SELF, S_OK, count},
        {"next after the first", NAVDIR_NEXT, 1, S_OK, 2},
        {"next before the last", NAVDIR_NEXT, count - 1, S_OK, count},
        {"nothing after the last", NAVDIR_NEXT, count, S_FALSE, 0},
        {"previous before the last", NAVDIR_PREVIOUS, count, S_OK, count - 1},
        {"nothing before the first", NAVDIR_PREVIOUS, 1, S_FALSE, 0},
        {"a control has no children", NAVDIR_FIRSTCHILD, 1, S_FALSE, 0},
        {"a control has no last child", NAVDIR_LASTCHILD, count, S_FALSE, 0},
        {"the client area has no siblings", NAVDIR_NEXT, CHILDID_SELF, S_FALSE, 0},
        {"a child past the last is no child", NAVDIR_PREVIOUS, count + 1, E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        long to = -1;
        EXPECT_EQ(navigate(c.direction, c.from, to), c.result) << c.what;
        EXPECT_EQ(to, c.to) << c.what;
    }
}

TEST_F(WindowTest, IncludeRepeatsALayoutAndLoopsEnd) {
    CPaintManagerUI manager;
    LayoutBuilder builder;
    std::unique_ptr<CControlUI> built = builder.BuildFromXml(
        L"<VerticalLayout><Include source=\"Row.xml\" count=\"3\"/><Include source=\"Loop.xml\"/></VerticalLayout>",
        nullptr, nullptr, &manager);
    auto* root = dynamic_cast<CContainerUI*>(built.get());
    ASSERT_NE(root, nullptr);
    // root was taken before the move, since built is empty afterwards and the manager owns the
    // tree.
    manager.AttachRoot(std::move(built));
    EXPECT_EQ(root->GetCount(), 4);
    EXPECT_NE(dynamic_cast<CHorizontalLayoutUI*>(root->GetItemAt(2)), nullptr);
}

// Records the messages it is shown, and consumes one kind of them.
struct RecordingFilter : IMessageFilterUI {
    explicit RecordingFilter(UINT consumed) : consumed(consumed) {}
    // Consumes only the one message kind it was given, and always returns 0.
    LRESULT FilterMessage(UINT message, WPARAM, LPARAM, bool& handled) override {
        seen.push_back(message);
        handled = message == consumed;
        return 0;
    }
    UINT consumed;
    std::vector<UINT> seen;
};

// The loop hands a message to the filters of its window, then to those of each parent; a
// window's filters that are gone are no longer asked.
TEST(MessageFiltersTest, AMessageGoesToItsWindowsFiltersThenItsParents) {
    // STATIC windows keep the toolkit's window code out, so only the filter chains are tested.
    // UniqueWindow destroys each window when the test ends.
    const auto makeWindow = [](DWORD style, HWND parent) {
        return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr));
    };
    const UniqueWindow parent = makeWindow(WS_POPUP, nullptr);
    const UniqueWindow child = makeWindow(WS_CHILD, parent.get());
    const UniqueWindow other = makeWindow(WS_POPUP, nullptr);
    ASSERT_TRUE(parent && child && other);
    constexpr UINT kParentsMessage = WM_APP + 1;
    constexpr UINT kNobodysMessage = WM_APP + 2;
    // Fills in only hwnd and message, the fields the chain is chosen by.
    const auto run = [](HWND window, UINT message) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        return RunMessageFilters(msg);
    };

    // The child's filter consumes message 0, which neither test message is, so it only records.
    RecordingFilter parentFilter(kParentsMessage);
    MessageFilters parentFilters;
    parentFilters.BindWindow(parent.get());
    ASSERT_TRUE(parentFilters.Add(&parentFilter));
    EXPECT_FALSE(parentFilters.Add(&parentFilter)) << "a filter added twice would see each message twice";
    RecordingFilter childFilter(0);
    auto childFilters = std::make_unique<MessageFilters>();
    childFilters->BindWindow(child.get());
    ASSERT_TRUE(childFilters->Add(&childFilter));

    // The child's filters run first and pass, then the parent's filter consumes. kNobodysMessage
    // passes both, and other has no filters anywhere in its chain, so neither filter records its
    // message.
    EXPECT_TRUE(run(child.get(), kParentsMessage)) << "the parent's filter consumes its child's message";
    EXPECT_FALSE(run(child.get(), kNobodysMessage));
    EXPECT_FALSE(run(other.get(), kParentsMessage)) << "another window's message";
    EXPECT_EQ(childFilter.seen, (std::vector<UINT>{kParentsMessage, kNobodysMessage}));
    EXPECT_EQ(parentFilter.seen, (std::vector<UINT>{kParentsMessage, kNobodysMessage}));

    // Once the child's MessageFilters object is destroyed, the child's messages go to the parent's
    // filters alone, and childFilter.seen stays at two.
    childFilters.reset();
    EXPECT_TRUE(run(child.get(), kParentsMessage));
    EXPECT_EQ(childFilter.seen.size(), 2u) << "the child's filters were asked after they were gone";
    EXPECT_TRUE(parentFilters.Remove(&parentFilter));
    EXPECT_FALSE(run(child.get(), kParentsMessage)) << "a removed filter consumed a message";
}

TEST(LayoutFailureTest, MissingLayoutShowsTheBoxAndExitsWithOne) {
    // The child program must fail to load a layout, show the failure box and exit with 1.
    std::wstring commandLine = L"\"" + BuildBinFolder() + L"toolkit_layout_failure_child.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    // Both handles from CreateProcessW are closed on every exit path, the failed assertions
    // included.
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    std::wstring text;
    const bool shown = DismissLayoutFailureBox(info.dwProcessId, text);
    // Ends a child whose box never appeared, so the wait below is not reached and no process is
    // left running.
    if (!shown) TerminateProcess(process.get(), 99);
    ASSERT_TRUE(shown) << "no failure box appeared";
    EXPECT_EQ(text, L"加载资源文件失败：Missing.xml");
    // Waits at most 30 seconds for the child to exit after its box was dismissed.
    ASSERT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, 1u);
}

}  // namespace
}  // namespace SkinUI
