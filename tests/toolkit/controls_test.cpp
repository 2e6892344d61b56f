/*
 * Exercises the real controls, built by LayoutBuilder from markup into a CPaintManagerUI.
 * Synthetic TEventUI events go straight to each control's DoEvent, and every notification
 * delivered through the manager's notifier list is recorded for comparison. The ControlsTest
 * fixture builds one shared layout per test; the later tests build their own trees to check the
 * order of init calls, builder defaults, styles, fonts and custom elements, pages that build
 * themselves, failed builds, ownership of surplus top-level elements, and DPI scaling of fixed
 * sizes and the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/attributes/text_style.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/progress.h"
#include "toolkit/window/layout_builder.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {
namespace {

// A notification flattened to plain values. The sender is kept by name so that expected lists can
// be written as literals. The printer narrows each wide character to char only for failure
// messages.
struct Sent {
    std::wstring type;
    std::wstring sender;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Sent&, const Sent&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Sent& s) {
        return out << std::string(s.type.begin(), s.type.end()) << " " << std::string(s.sender.begin(), s.sender.end())
                   << " " << s.wParam << " " << s.lParam;
    }
};

class NotificationLog : public INotifyUI {
public:
    void Notify(TNotifyUI& msg) override {
        // A notification without a sender is logged with an empty name.
        sent.push_back({msg.type, msg.sender != nullptr ? msg.sender->GetName() : L"", msg.wParam, msg.lParam});
    }
    std::vector<Sent> sent;
};

// Each control is named so that Find can reach it. Heights are set so the vertical layout stacks
// them, and the Progress is left without one so that its default height can be checked.
constexpr wchar_t kLayout[] =
    L"<VerticalLayout>"
    L"  <Button name=\"btn\" height=\"20\" menu=\"true\"/>"
    L"  <Button name=\"toTab1\" bindtabindex=\"1\" bindtablayoutname=\"tabs\" height=\"20\"/>"
    L"  <Option name=\"o1\" group=\"g\" selected=\"true\" height=\"20\"/>"
    L"  <Option name=\"o2\" group=\"g\" height=\"20\"/>"
    L"  <Option name=\"lone\" height=\"20\"/>"
    L"  <CheckBox name=\"cb\" height=\"20\"/>"
    L"  <TabLayout name=\"tabs\" height=\"50\"><Control name=\"t0\"/><Control name=\"t1\"/></TabLayout>"
    L"  <Progress name=\"bar\"/>"
    L"  <Edit name=\"edit\" maxchar=\"5\" height=\"20\"/>"
    L"  <Edit name=\"digits\" numberonly=\"true\" height=\"20\"/>"
    L"  <Edit name=\"fixed\" readonly=\"true\" text=\"keep\" height=\"20\"/>"
    L"</VerticalLayout>";

class ControlsTest : public ::testing::Test {
protected:
    // The log is attached last, so nothing sent while building, attaching or placing is recorded.
    // PlaceControl gives each control the real rect that Centre and GetPos read. A fatal ASSERT
    // here ends SetUp, and gtest then skips the test body.
    void SetUp() override {
        LayoutBuilder builder;
        std::unique_ptr<CControlUI> built = builder.BuildFromXml(kLayout, nullptr, nullptr, &manager_);
        ASSERT_NE(built, nullptr) << builder.GetMarkupError().message;
        CControlUI* root = built.get();
        manager_.AttachRoot(std::move(built));
        root->PlaceControl({0, 0, 300, 600}, false);
        manager_.Notifications().AddNotifier(&log_);
    }

    template <typename T>
    T& Find(const wchar_t* name) {
        // A wrong name or a control of another type gives null here and records a failure.
        auto* control = dynamic_cast<T*>(manager_.FindControlByName(name));
        EXPECT_NE(control, nullptr) << "no control " << name;
        return *control;
    }

    // Skips the window and message loop entirely: the event goes straight to the control, with the
    // point and key left at zero unless given.
    static void Send(CControlUI& control, EventType type, POINT at = {}, wchar_t key = 0) {
        TEventUI event;
        event.type = type;
        event.sender = &control;
        event.mouse = at;
        event.key = key;
        control.DoEvent(event);
    }

    static POINT Centre(const CControlUI& control) {
        const Rect& r = control.GetPos();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    CPaintManagerUI manager_;
    NotificationLog log_;
};

TEST_F(ControlsTest, ClickNeedsPressAndReleaseInside) {
    auto& button = Find<CButtonUI>(L"btn");
    // Releasing at 1000,1000 is outside the button, so the first press and release send nothing.
    // The second pair, released inside, clicks once, and the space key clicks again.
    Send(button, EventType::ButtonDown, Centre(button));
    Send(button, EventType::ButtonUp, {1000, 1000});
    EXPECT_TRUE(log_.sent.empty()) << "released outside: no click";
    Send(button, EventType::ButtonDown, Centre(button));
    Send(button, EventType::ButtonUp, Centre(button));
    Send(button, EventType::KeyDown, {}, VK_SPACE);
    EXPECT_EQ(log_.sent, (std::vector<Sent>{{L"click", L"btn", 0, 0}, {L"click", L"btn", 0, 0}}));
    button.SetEnabled(false);
    Send(button, EventType::KeyDown, {}, VK_RETURN);
    EXPECT_EQ(log_.sent.size(), 2u) << "a disabled button does not activate";
}

TEST_F(ControlsTest, GroupSelectsOneAndClearingSendsNothing) {
    auto& o1 = Find<COptionUI>(L"o1");
    auto& o2 = Find<COptionUI>(L"o2");
    ASSERT_TRUE(o1.IsSelected());
    // Activating an option in a group sends click and then selectchanged for that option only. The
    // previously selected o1 is cleared without a notification of its own.
    o2.Activate();
    EXPECT_TRUE(o2.IsSelected());
    EXPECT_FALSE(o1.IsSelected());
    EXPECT_EQ(log_.sent, (std::vector<Sent>{{L"click", L"o2", 0, 0}, {L"selectchanged", L"o2", 0, 0}}));
    log_.sent.clear();
    // Activating an option that is already selected in its group only clicks, and
    // SetSelected(true) on it sends nothing.
    o2.Activate();
    o2.SetSelected(true);
    EXPECT_EQ(log_.sent, (std::vector<Sent>{{L"click", L"o2", 0, 0}})) << "a grouped option stays selected";
    log_.sent.clear();
    o2.SetSelected(false);
    EXPECT_TRUE(log_.sent.empty()) << "clearing a grouped option sends nothing";
    auto& lone = Find<COptionUI>(L"lone");
    // An option without a group toggles: each Activate sends click and selectchanged, and the
    // second one clears it.
    lone.Activate();
    lone.Activate();
    EXPECT_EQ(log_.sent, (std::vector<Sent>{{L"click", L"lone", 0, 0},
                                            {L"selectchanged", L"lone", 0, 0},
                                            {L"click", L"lone", 0, 0},
                                            {L"selectchanged", L"lone", 0, 0}}));
}

TEST_F(ControlsTest, CheckBoxSendsItsNewState) {
    auto& box = Find<CCheckBoxUI>(L"cb");
    box.Activate();
    box.SetSelected(true);
    box.Activate();
    // The selectchanged wParam carries the new state. The first Activate sets it (1);
    // SetSelected(true) then changes nothing and sends nothing; the second Activate clears it (0).
    EXPECT_EQ(log_.sent, (std::vector<Sent>{{L"click", L"cb", 0, 0},
                                            {L"selectchanged", L"cb", 1, 0},
                                            {L"click", L"cb", 0, 0},
                                            {L"selectchanged", L"cb", 0, 0}}));
}

TEST_F(ControlsTest, SelectTabOutOfRangeChangesNothing) {
    auto& tabs = Find<CTabLayoutUI>(L"tabs");
    CControlUI& t0 = Find<CControlUI>(L"t0");
    CControlUI& t1 = Find<CControlUI>(L"t1");
    EXPECT_TRUE(t0.IsVisible());
    EXPECT_FALSE(t1.IsVisible());
    // Indexes 2 and -1 are refused with false. Reselecting the current tab 0 returns true but
    // sends nothing.
    EXPECT_FALSE(tabs.SelectTab(2));
    EXPECT_FALSE(tabs.SelectTab(-1));
    EXPECT_TRUE(tabs.SelectTab(0));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(t0.IsVisible());
    EXPECT_TRUE(log_.sent.empty());
    EXPECT_TRUE(tabs.SelectTab(1));
    EXPECT_FALSE(t0.IsVisible());
    EXPECT_TRUE(t1.IsVisible());
    // Switching tabs swaps visibility, moves focus to the new child, and sends tabselect with the
    // new index in wParam.
    EXPECT_EQ(manager_.GetFocus(), &t1);
    EXPECT_EQ(log_.sent, (std::vector<Sent>{{L"tabselect", L"tabs", 1, 0}}));
    manager_.UpdateLayout();
    EXPECT_EQ(t1.GetPos(), tabs.GetPos()) << "the newly selected child is laid out";
}

TEST_F(ControlsTest, BoundButtonSelectsItsTabAndMenuIsAsked) {
    // Through bindtablayoutname and bindtabindex, activating this button selects tab 1 of the
    // layout named "tabs".
    Find<CButtonUI>(L"toTab1").Activate();
    EXPECT_EQ(Find<CTabLayoutUI>(L"tabs").GetCurSel(), 1);
    auto& button = Find<CButtonUI>(L"btn");
    Send(button, EventType::ContextMenu, {3, 4});
    // Because of menu="true", a context-menu event sends "menu" with the point packed into lParam,
    // x in the low word and y in the high word.
    EXPECT_EQ(log_.sent.back(), (Sent{L"menu", L"btn", 0, MAKELPARAM(3, 4)}));
}

TEST_F(ControlsTest, ProgressIgnoresValuesOutsideItsRange) {
    auto& bar = Find<CProgressUI>(L"bar");
    // The value starts at 0. Both 101 and -1 are refused and leave the earlier value in place.
    bar.SetValue(101);
    EXPECT_EQ(bar.GetValue(), 0);
    bar.SetValue(50);
    bar.SetValue(-1);
    EXPECT_EQ(bar.GetValue(), 50);
    EXPECT_EQ(bar.GetPos().Height(), 12) << "a bar is 12 pixels high unless told otherwise";
}

TEST_F(ControlsTest, EditTypesUpToMaxChar) {
    auto& edit = Find<CEditUI>(L"edit");
    manager_.Controls().SetFocus(&edit);
    // With maxchar 5, "f" is dropped, and each of the five accepted characters sends one
    // textchanged.
    for (const wchar_t c : std::wstring(L"abcdef")) Send(edit, EventType::Char, {}, c);
    EXPECT_EQ(edit.GetText(), L"abcde");
    EXPECT_EQ(log_.sent.size(), 5u);
    EXPECT_EQ(log_.sent.back(), (Sent{L"textchanged", L"edit", 0, 0}));
    // Backspace at the end removes e, leaving "abcd". Home moves the caret to 0. Then x fills the
    // fifth place and y is refused, so the caret stays at 1.
    Send(edit, EventType::KeyDown, {}, VK_BACK);
    Send(edit, EventType::KeyDown, {}, VK_HOME);
    Send(edit, EventType::Char, {}, L'x');
    Send(edit, EventType::Char, {}, L'y');
    EXPECT_EQ(edit.GetText(), L"xabcd");
    EXPECT_EQ(edit.GetCaret(), 1);
    // The selection 1 to 3 covers "ab", and it is replaced by "Q" with no line break.
    edit.SetSel(1, 3);
    edit.ReplaceSelection(L"Q\r\n");
    EXPECT_EQ(edit.GetText(), L"xQcd") << "the selection is replaced and line breaks are dropped";
    Send(edit, EventType::KeyDown, {}, VK_END);
    // Delete with the caret at the end removes nothing.
    Send(edit, EventType::KeyDown, {}, VK_DELETE);
    EXPECT_EQ(edit.GetText(), L"xQcd");

    auto& digits = Find<CEditUI>(L"digits");
    // numberonly keeps only the digits of pasted text.
    digits.ReplaceSelection(L"a1b2");
    EXPECT_EQ(digits.GetText(), L"12");
    auto& fixed = Find<CEditUI>(L"fixed");
    log_.sent.clear();
    // A read-only edit ignores both typing and backspace, and sends no notification.
    Send(fixed, EventType::Char, {}, L'z');
    Send(fixed, EventType::KeyDown, {}, VK_BACK);
    EXPECT_EQ(fixed.GetText(), L"keep");
    EXPECT_TRUE(log_.sent.empty());
}

TEST_F(ControlsTest, ClickPlacesTheCaretAndDragSelects) {
    auto& edit = Find<CEditUI>(L"edit");
    edit.SetText(L"abcd");
    const Rect& r = edit.GetPos();
    const int middle = (r.top + r.bottom) / 2;
    manager_.Controls().SetFocus(&edit);
    // A press just inside the left edge puts the caret before the first character. Dragging to
    // just inside the right edge selects all four characters.
    Send(edit, EventType::ButtonDown, {r.left + 1, middle});
    EXPECT_EQ(edit.GetCaret(), 0);
    Send(edit, EventType::MouseMove, {r.right - 1, middle});
    Send(edit, EventType::ButtonUp, {r.right - 1, middle});
    EXPECT_EQ(edit.GetSelStart(), 0);
    EXPECT_EQ(edit.GetSelEnd(), 4);
    Send(edit, EventType::Char, {}, L'z');
    EXPECT_EQ(edit.GetText(), L"z") << "typing replaces the selection";
}

TEST_F(ControlsTest, HidingTheFocusedControlClearsFocus) {
    auto& edit = Find<CEditUI>(L"edit");
    manager_.Controls().SetFocus(&edit);
    EXPECT_TRUE(edit.IsFocused());
    // Hiding the control also takes focus away from it, both in the manager and on the control
    // itself.
    edit.SetVisible(false);
    EXPECT_EQ(manager_.GetFocus(), nullptr);
    EXPECT_FALSE(edit.IsFocused());
}

// Logs its name when initialised, so the test can check the order and count of init calls.
class InitRecorder : public CControlUI {
public:
    explicit InitRecorder(std::vector<std::wstring>& order) : order_(order) {}
    void OnControlInit() override { order_.push_back(GetName()); }

private:
    std::vector<std::wstring>& order_;
};

class RecordingContainer : public CVerticalLayoutUI {
public:
    explicit RecordingContainer(std::vector<std::wstring>& order) : order_(order) {}
    void OnControlInit() override { order_.push_back(GetName()); }

private:
    std::vector<std::wstring>& order_;
};

// Attaching a root initialises the child before its container. A child added after attaching is
// initialised and findable at once. AddChild refuses null. Attaching again with init requested
// initialises nothing a second time.
TEST(ControlTreeTest, InitRunsOnceChildrenFirstAndOnLateAdds) {
    std::vector<std::wstring> order;
    CPaintManagerUI manager;
    auto owned = std::make_unique<RecordingContainer>(order);
    RecordingContainer* root = owned.get();
    root->SetName(L"root");
    auto child = std::make_unique<InitRecorder>(order);
    child->SetName(L"child");
    root->AddChild(std::move(child));
    manager.AttachRoot(std::move(owned));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"child", L"root"}));
    auto ownedLate = std::make_unique<InitRecorder>(order);
    InitRecorder* late = ownedLate.get();
    late->SetName(L"late");
    root->AddChild(std::move(ownedLate));
    EXPECT_EQ(order.back(), L"late");
    EXPECT_EQ(manager.FindControlByName(L"late"), late);
    EXPECT_FALSE(root->AddChild(nullptr));
    root->SetManager(&manager, nullptr, true);
    EXPECT_EQ(order.size(), 3u) << "attaching again initialises nothing twice";
}

TEST(LayoutBuilderTest, DefaultsStylesFontsAndCustomControls) {
    CPaintManagerUI manager;
    struct Factory : IDialogBuilderCallback {
        std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
            if (name == L"Page") return std::make_unique<CHorizontalLayoutUI>();
            return nullptr;
        }
    } factory;
    LayoutBuilder builder;
    std::unique_ptr<CControlUI> built = builder.BuildFromXml(
        L"<Window caption=\"0,0,0,-1\">"
        L"<Font id=\"0\" name=\"Arial\" size=\"20\" default=\"true\"/><Font name=\"NoId\" size=\"40\"/>"
        L"<Default name=\"Button\" value=\"textcolor=&quot;#FF0000FF&quot; height=&quot;30&quot;\"/>"
        L"<Style name=\"tall\" value=\"height=&quot;44&quot;\"/>"
        L"<VerticalLayout><Button name=\"b1\"/><Button name=\"b2\" textcolor=\"#FF00FF00\"/>"
        L"<Control name=\"styled\" bkcolor=\"tall\"/><Page name=\"page\"><Label name=\"inPage\"/></Page>"
        L"<Unknown name=\"skipped\"><Label name=\"lost\"/></Unknown><Label name=\"auto\"/></VerticalLayout></Window>",
        nullptr, &factory, &manager);
    ASSERT_NE(built, nullptr) << builder.GetMarkupError().message;
    CControlUI* root = built.get();
    manager.AttachRoot(std::move(built));
    const auto& b1 = dynamic_cast<CButtonUI&>(*manager.FindControlByName(L"b1"));
    const auto& b2 = dynamic_cast<CButtonUI&>(*manager.FindControlByName(L"b2"));
    EXPECT_EQ(b1.GetTextColor(), 0xFF0000FFu);
    EXPECT_EQ(b2.GetTextColor(), 0xFF00FF00u) << "the element's own attribute overrides the default";
    EXPECT_EQ(b1.GetFixedHeight(), 30);
    EXPECT_EQ(manager.FindControlByName(L"styled")->GetFixedHeight(), 44) << "a value naming a style applies it";
    EXPECT_NE(manager.FindControlByName(L"inPage"), nullptr);
    EXPECT_EQ(manager.FindControlByName(L"skipped"), nullptr);
    EXPECT_EQ(manager.FindControlByName(L"lost"), nullptr);
    WindowPaintResources& painting = manager.Painting();
    // Index -1 reads the font marked default, here font 0. Any id that was not declared falls back
    // to it, so FontHeight(1) matches.
    EXPECT_EQ(painting.FontHeight(-1), painting.FontHeight(0));
    EXPECT_EQ(painting.FontHeight(1), painting.FontHeight(-1)) << "a font without an id was not added";
    root->PlaceControl({0, 0, 200, 400}, false);
    // A Label with no height is sized from the default font: its height plus 4.
    EXPECT_EQ(manager.FindControlByName(L"auto")->GetPos().Height(), painting.FontHeight(-1) + 4);
}

// A page that builds its own layout into itself when it joins the window, as the wizard's pages do.
class SelfBuildingPage : public CHorizontalLayoutUI {
public:
    // Runs when the page joins a manager, so GetManager is set and the controls built into the
    // page can be found by name once attaching finishes.
    void OnControlInit() override {
        LayoutBuilder builder;
        builder.BuildInto(L"<VerticalLayout virtualwnd=\"page\"><Button name=\"inner\"/><HorizontalLayout>"
                          L"<Label name=\"sized\" text=\"abc\" autocalcwidth=\"true\" textpadding=\"3,0,4,0\"/>"
                          L"</HorizontalLayout></VerticalLayout>",
                          nullptr, nullptr, GetManager(), *this);
    }
};

TEST(LayoutBuilderTest, PagesBuildIntoTheirWindowWhenAttached) {
    CPaintManagerUI manager;
    struct Factory : IDialogBuilderCallback {
        std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
            if (name == L"Page") return std::make_unique<SelfBuildingPage>();
            return nullptr;
        }
    } factory;
    LayoutBuilder builder;
    std::unique_ptr<CControlUI> built =
        builder.BuildFromXml(L"<TabLayout><Page name=\"p\"/></TabLayout>", nullptr, &factory, &manager);
    ASSERT_NE(built, nullptr);
    CControlUI* root = built.get();
    manager.AttachRoot(std::move(built));
    auto* inner = dynamic_cast<CButtonUI*>(manager.FindControlByName(L"inner"));
    ASSERT_NE(inner, nullptr) << "controls of a page are found by name once the window has its tree";
    std::wstring virtualWnd;
    struct Pump : INotifyUI {
        std::wstring* seen;
        void Notify(TNotifyUI& msg) override { *seen = msg.virtualWindow; }
    } pump;
    pump.seen = &virtualWnd;
    manager.Notifications().AddNotifier(&pump);
    inner->Activate();
    // Notifications sent by controls inside a container marked virtualwnd carry that name.
    EXPECT_EQ(virtualWnd, L"page");
    root->PlaceControl({0, 0, 400, 300}, false);
    CControlUI* sized = manager.FindControlByName(L"sized");
    // The measured width is widened by the text padding's left 3 and right 4.
    EXPECT_EQ(sized->GetPos().Width(), manager.Painting().MeasureText(L"abc", -1, kLabelDefaultTextStyle, 0).cx + 7)
        << "autocalcwidth: the text's width plus its padding";
}

TEST(LayoutBuilderTest, UnreadableLayoutsBuildNothing) {
    CPaintManagerUI manager;
    // Mismatched tags, an unknown lone element with a single-quoted attribute, and a bare name
    // that is not markup: each one must return null and leave a message.
    for (const wchar_t* layout : {L"<Window><Button></Window>", L"<a x='1'/>", L"NoSuchLayout.xml"}) {
        LayoutBuilder builder;
        EXPECT_EQ(builder.BuildFromXml(layout, nullptr, nullptr, &manager), nullptr) << layout;
        EXPECT_FALSE(builder.GetMarkupError().message.empty());
    }
}

// Counts the instances alive, to show which of the controls a build made are still held.
class CountedControl : public CControlUI {
public:
    // The counter is held by reference and must outlive every instance.
    explicit CountedControl(int& alive) : alive_(alive) { ++alive_; }
    ~CountedControl() override { --alive_; }

private:
    int& alive_;
};

// A layout has one root: of several top-level elements the first is kept, and the others are
// freed rather than lost (before, all but the first stayed allocated with no owner). Children
// given to a control that holds none are freed too.
TEST(LayoutBuilderTest, SeveralTopLevelElementsKeepTheFirstAndFreeTheRest) {
    int alive = 0;
    struct Factory : IDialogBuilderCallback {
        int* alive = nullptr;
        std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view name) override {
            if (name == L"Counted") return std::make_unique<CountedControl>(*alive);
            return nullptr;
        }
    } factory;
    factory.alive = &alive;
    const struct {
        const wchar_t* layout;
        const wchar_t* root;
    } cases[] = {
        {L"<Counted name=\"first\"/><Counted name=\"second\"/><Counted name=\"third\"/>", L"first"},
        {L"<Window><Font id=\"0\" name=\"Arial\"/><Counted name=\"first\"/><Counted name=\"second\"/></Window>",
         L"first"},
        {L"<Include source=\"&lt;Counted name=&quot;included&quot;/&gt;\" count=\"3\"/>", L"included"},
        {L"<Counted name=\"childless\"><Counted/><Counted/></Counted>", L"childless"},
    };
    for (const auto& c : cases) {
        // A fresh manager for each case keeps names and resources from one build out of the next.
        CPaintManagerUI manager;
        LayoutBuilder builder;
        std::unique_ptr<CControlUI> root = builder.BuildFromXml(c.layout, nullptr, &factory, &manager);
        ASSERT_NE(root, nullptr) << c.layout;
        EXPECT_EQ(root->GetName(), c.root) << c.layout;
        // In every case exactly one CountedControl is still alive, the returned root, and none
        // once it is reset. So the builder keeps no other control: the Include with count 3 makes
        // three copies and keeps only the first.
        EXPECT_EQ(alive, 1) << c.layout;
        root.reset();
        EXPECT_EQ(alive, 0) << c.layout;
    }
}

TEST(ScaleTest, FixedSizesAndWindowSizeFollowTheScale) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 20, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        CPaintManagerUI manager;
        manager.Init(window);
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(manager.ScalePercent(), MulDiv(GetDeviceCaps(screen, LOGPIXELSX), 100, 96)) << "96 dpi is 100 %";
        ReleaseDC(nullptr, screen);
        // The scale is forced to 150 so that the sizes below do not depend on the screen. The
        // fixed height 30 becomes 45, and the window's 600 by 400 becomes 900 by 600 while its
        // position stays the same.
        manager.SetScalePercent(150);
        LayoutBuilder builder;
        std::unique_ptr<CControlUI> built =
            builder.BuildFromXml(L"<Window size=\"600,400\"><Control height=\"30\"/></Window>", nullptr, nullptr, &manager);
        ASSERT_NE(built, nullptr);
        CControlUI* root = built.get();
        manager.AttachRoot(std::move(built));
        EXPECT_EQ(root->GetFixedHeight(), 45);
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, 900);
        EXPECT_EQ(rect.bottom - rect.top, 600);
        EXPECT_EQ(rect.left, 10) << "the position is kept";

        // A page built into the window declares its resources but leaves the window alone.
        const auto page = std::make_unique<CHorizontalLayoutUI>();
        LayoutBuilder pageBuilder;
        EXPECT_NE(pageBuilder.BuildInto(L"<Window size=\"10,10\"><Label name=\"inPage\"/></Window>", nullptr, nullptr,
                                        &manager, *page),
                  nullptr);
        GetWindowRect(window, &rect);
        EXPECT_EQ(rect.right - rect.left, 900);
    }
    DestroyWindow(window);
}

}  // namespace
}  // namespace SkinUI
