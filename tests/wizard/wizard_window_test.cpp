// The main window built from the product's skin (taken from setup.exe as the program takes it),
// driven through its own operations: what its pages show for the engine's reports, which
// backgrounds go with which page, and how notifications are routed by control name.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "engine/install_runner.h"
#include "params/install_params.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/failure_box.h"
#include "support/program_skins.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"
#include "toolkit/window/paint_manager.h"
#include "wizard/wizard_window.h"

namespace {

// Each test gets a fresh WizardWindow built in SetUp from the skin loaded once for the suite, and
// TearDown destroys it and drains the thread's queue so nothing posted for one test's window
// reaches the next.
class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // COM is started once here for the whole suite; the accessibility tests below go through
        // COM interfaces.
        CoInitialize(nullptr);
        // The skin is read from setup.exe as the program reads it; a failure is only recorded
        // here, so each test then fails in SetUp with a clear message.
        skinLoaded_ = UseSkinArchive(SetupSkinArchive());
    }

    // Stays false when no skin could be loaded, which makes every test fail at its first
    // assertion.
    static inline bool skinLoaded_ = false;

    void SetUp() override {
        ASSERT_TRUE(skinLoaded_) << "setup.exe carries no skin";
        // A null handle here means the window or its layout could not be built from the skin.
        ASSERT_NE(window_->Create(nullptr, L"安装向导", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0), nullptr);
    }
    void TearDown() override {
        if (window_->GetHWND()) DestroyWindow(window_->GetHWND());
        MSG message;
        // Messages left by destruction, or a WM_CLOSE a test posted and did not consume, are
        // dispatched now; WM_QUIT carries no window and is dropped instead.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) DispatchMessageW(&message);
        }
    }

    template <typename Control = SkinUI::CControlUI>
    Control* Find(const wchar_t* name) {
        // dynamic_cast yields null both for an unknown name and for a control of another type, so
        // one null check covers both.
        return dynamic_cast<Control*>(window_->PaintManager().FindControlByName(name));
    }
    std::wstring TextOf(const wchar_t* name) {
        SkinUI::CControlUI* control = Find(name);
        // The placeholder turns a missing control into a readable mismatch in EXPECT_EQ instead of
        // a null dereference.
        return control ? control->GetText() : L"<missing>";
    }
    bool CloseRequested() {
        MSG message;
        // Only a posted WM_CLOSE is seen, and it is removed: a second call without a new click
        // returns false.
        return PeekMessageW(&message, window_->GetHWND(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    }
    std::vector<bool> BackgroundsShown() {
        // Ordered welcome, progress, complete, matching page indices 0, 1 and 2 given to
        // SelectPage.
        return {Find(L"layoutWelcomeBg")->IsVisible(), Find(L"layoutProgressBg")->IsVisible(),
                Find(L"layoutCompleteBg")->IsVisible()};
    }

    // The window is never told to install here; it only needs an engine and a script to hold.
    InstallRunner runner_{nullptr};
    // Declared after runner_, so the engine it is handed is already constructed; members are built
    // in declaration order.
    std::shared_ptr<WizardWindow> window_ =
        std::make_shared<WizardWindow>(runner_, InstallRequest{.folder = Path(L"C:\\Apps\\ZEVudedEdudev")});
};

TEST_F(MainWindow, OpensOnTheWelcomePageWithTheOptionsAreaCollapsed) {
    RECT bounds{};
    GetWindowRect(window_->GetHWND(), &bounds);
    SkinUI::CControlUI* area = Find(L"layoutWelcomeBottom");
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->IsVisible());
    // The skin's height of 400 is scaled by the DPI percentage and the collapsed area is taken
    // off; for example at 125% with a fixed height of 120 the window is 500 − 120 = 380 pixels
    // tall.
    EXPECT_EQ(bounds.bottom - bounds.top, MulDiv(400, window_->PaintManager().ScalePercent(), 100) - area->GetFixedHeight());
    EXPECT_EQ(Find<SkinUI::CTabLayoutUI>(L"stepTabLayout")->GetCurSel(), 0);
    EXPECT_EQ(BackgroundsShown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Find(L"btnStepInstall")->IsEnabled());
}

// The skin has placed every page; a layout naming one again (a skin built from SKIN_DIR may)
// must not get the same page, which its first layout already owns and will delete.
TEST_F(MainWindow, EachPageIsGivenToTheLayoutOnlyOnce) {
    for (const wchar_t* page : {L"WelcomeWidget", L"ProgressWidget", L"CompleteWidget"}) {
        // A null result for each page name shows the window does not hand out a page a second
        // time.
        EXPECT_EQ(window_->CreateCustomControl(page), nullptr) << testing::PrintToString(std::wstring(page));
    }
    // A name the window does not know also yields null, leaving the layout to handle it.
    EXPECT_EQ(window_->CreateCustomControl(L"SomeOtherWidget"), nullptr);
}

TEST_F(MainWindow, EachPageShowsItsOwnBackgroundAndAnUnknownPageChangesNone) {
    window_->SelectPage(2);
    EXPECT_EQ(BackgroundsShown(), (std::vector<bool>{false, false, true}));
    // Index 3 is past the last page, so both the backgrounds and the selected tab stay on page 2.
    window_->SelectPage(3);
    EXPECT_EQ(BackgroundsShown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Find<SkinUI::CTabLayoutUI>(L"stepTabLayout")->GetCurSel(), 2);
    window_->SelectPage(1);
    EXPECT_EQ(BackgroundsShown(), (std::vector<bool>{false, true, false}));
}

// Every report is shown as it comes; the bar ignores values outside its range while the text
// still shows them.
TEST_F(MainWindow, ProgressReportsShowTheirTextPercentageAndBar) {
    auto* bar = Find<SkinUI::CProgressUI>(L"progInstaingPos");
    ASSERT_NE(bar, nullptr);
    window_->OnInstallProgress(L"正在解压文件...", 37);
    EXPECT_EQ(TextOf(L"labInstallingText"), L"正在解压文件...");
    EXPECT_EQ(TextOf(L"labInstallingPosText"), L"37%");
    EXPECT_EQ(bar->GetValue(), 37);
    // 150 is above and −1 below the bar's range: the percentage text follows each value while the
    // bar keeps 37.
    for (const int outside : {150, -1}) {
        window_->OnInstallProgress(L"正在解压文件...", outside);
        EXPECT_EQ(TextOf(L"labInstallingPosText"), std::to_wstring(outside) + L"%");
        EXPECT_EQ(bar->GetValue(), 37);
    }
}

TEST_F(MainWindow, AFailedInstallSaysWhyUnderTheFailureAndOffersToClose) {
    EXPECT_FALSE(Find(L"btnFailureClose")->IsVisible());
    window_->OnInstallProgress(L"开始解压文件...", 0);
    // A not-writable-folder failure with a path, system error 5 and its text, so the reason line
    // has every part to show.
    InstallFailure failure = FailureOf(FailureKind::FolderNotWritable);
    failure.path = L"D:\\被拒绝";
    failure.systemError = 5;
    failure.systemErrorText = L"拒绝访问";
    // After this the progress text reads as failed, the percentage and bar are hidden, and the
    // reason label and close button appear.
    window_->OnInstallState(InstallFailed, failure);
    EXPECT_EQ(TextOf(L"labInstallingText"), L"安装失败");
    EXPECT_EQ(TextOf(L"labFailureReason"), ChineseFailureText(failure));
    EXPECT_TRUE(Find(L"labFailureReason")->IsVisible());
    EXPECT_TRUE(Find(L"btnFailureClose")->IsVisible());
    EXPECT_FALSE(Find(L"labInstallingPosText")->IsVisible());
    EXPECT_FALSE(Find(L"progInstaingPos")->IsVisible());
}

TEST_F(MainWindow, CompletionShowsTheCompletePage) {
    window_->OnInstallComplete();
    EXPECT_EQ(Find<SkinUI::CTabLayoutUI>(L"stepTabLayout")->GetCurSel(), 2);
    EXPECT_EQ(BackgroundsShown(), (std::vector<bool>{false, false, true}));
}

// Clicks are routed by the sender's exact name; anything else goes to the window base, which
// knows "closebtn".
TEST_F(MainWindow, ClicksAreRoutedByExactControlName) {
    auto* root = dynamic_cast<SkinUI::CContainerUI*>(window_->PaintManager().GetRoot());
    ASSERT_NE(root, nullptr);
    // Raw pointers are kept only to address the buttons; ownership passes to the root through
    // unique_ptr, and the root deletes them with the window.
    auto* wrongCase = new SkinUI::CButtonUI;
    wrongCase->SetName(L"BtnClose");
    auto* baseClose = new SkinUI::CButtonUI;
    baseClose->SetName(L"closebtn");
    root->AddChild(std::unique_ptr<SkinUI::CControlUI>(wrongCase));
    root->AddChild(std::unique_ptr<SkinUI::CControlUI>(baseClose));

    // "BtnClose" differs from "btnClose" only in case, and no close is requested, so names are
    // matched exactly.
    window_->PaintManager().SendNotification(wrongCase, L"click");
    EXPECT_FALSE(CloseRequested());
    window_->PaintManager().SendNotification(Find(L"btnClose"), L"click");
    EXPECT_TRUE(CloseRequested());
    // This name is not handled by the wizard's own routing, so the close comes from the window
    // base.
    window_->PaintManager().SendNotification(baseClose, L"click");
    EXPECT_TRUE(CloseRequested());
}

TEST_F(MainWindow, TheInstallButtonFollowsTheAgreementBox) {
    auto* agreement = Find<SkinUI::CCheckBoxUI>(L"checkboxProtocol");
    ASSERT_NE(agreement, nullptr);
    // Unchecking disables the install button and checking enables it again, with no click in
    // between.
    agreement->SetSelected(false);
    EXPECT_FALSE(Find(L"btnStepInstall")->IsEnabled());
    agreement->SetSelected(true);
    EXPECT_TRUE(Find(L"btnStepInstall")->IsEnabled());
}

// One child of the window's accessible object as a screen reader reads it.
struct ReadChild {
    // Empty when the child reports no name.
    std::wstring name;
    long role = 0;
    long state = 0;
    long id = 0;
};

// Reads every child reported by the accessible object; children that come back as objects rather
// than VT_I4 element ids are released and skipped, so only the window's own elements are listed.
std::vector<ReadChild> ReadChildren(IAccessible* client) {
    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long obtained = 0;
    AccessibleChildren(client, 0, count, children.data(), &obtained);
    std::vector<ReadChild> read;
    for (long i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        if (child.vt != VT_I4) {
            VariantClear(&child);
            continue;
        }
        ReadChild entry;
        entry.id = child.lVal;
        BSTR name = nullptr;
        // SysFreeString accepts null, so a failed name query needs no separate cleanup.
        if (client->get_accName(child, &name) == S_OK) entry.name = name;
        SysFreeString(name);
        VARIANT value;
        // Role and state come back as VT_I4, so only lVal is read.
        if (client->get_accRole(child, &value) == S_OK) entry.role = value.lVal;
        if (client->get_accState(child, &value) == S_OK) entry.state = value.lVal;
        read.push_back(entry);
    }
    return read;
}

// Returns the first child with this name, or null when none has it.
const ReadChild* Named(const std::vector<ReadChild>& children, const std::wstring& name) {
    for (const ReadChild& child : children) {
        if (child.name == name) return &child;
    }
    return nullptr;
}

// Our controls have no windows of their own: a screen reader learns of them from the window's
// accessible object alone.
TEST_F(MainWindow, AScreenReaderReadsTheWelcomePagesControls) {
    IAccessible* client = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window_->GetHWND(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&client)),
              S_OK);
    ASSERT_NE(client, nullptr);
    const std::vector<ReadChild> children = ReadChildren(client);
    struct Expected {
        const wchar_t* name;
        long role;
        // Other bits, such as hot-tracking, may also be set.
        long state;  // these bits set, among others
    };
    const Expected expected[] = {
        {L"立即安装", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE},
        {L"我已阅读并同意", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSABLE},
        {L"《用户协议》", ROLE_SYSTEM_LINK, STATE_SYSTEM_FOCUSABLE},
        {L"自定义安装", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
        {L"最小化", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
        {L"关闭", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
        {L"Quillo屏幕录制", ROLE_SYSTEM_STATICTEXT, 0},
    };
    for (const Expected& e : expected) {
        const ReadChild* child = Named(children, e.name);
        ASSERT_NE(child, nullptr) << testing::PrintToString(std::wstring(e.name));
        EXPECT_EQ(child->role, e.role) << testing::PrintToString(std::wstring(e.name));
        // Masking with the expected bits checks only that they are present.
        EXPECT_EQ(child->state & e.state, e.state) << testing::PrintToString(std::wstring(e.name));
    }
    // Controls in the collapsed options area must not be reported while they are hidden.
    EXPECT_EQ(Named(children, L"安装位置"), nullptr) << "the collapsed options area is read";

    Find<SkinUI::CCheckBoxUI>(L"checkboxProtocol")->SetSelected(false);
    // The same accessible object is read again, so its answers follow the controls' current state.
    const std::vector<ReadChild> after = ReadChildren(client);
    ASSERT_NE(Named(after, L"立即安装"), nullptr);
    EXPECT_NE(Named(after, L"立即安装")->state & STATE_SYSTEM_UNAVAILABLE, 0) << "the install button without the agreement";
    EXPECT_EQ(Named(after, L"我已阅读并同意")->state & STATE_SYSTEM_CHECKED, 0);
    client->Release();
}

std::vector<std::pair<HWND, LONG>>& FocusEvents() {
    // A function-local static gives the plain callback, which cannot capture, a place to record
    // events.
    static std::vector<std::pair<HWND, LONG>> events;
    return events;
}

void CALLBACK RecordFocusEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // Only client-area events are kept; child is the element id inside the window's accessible
    // object.
    if (object == OBJID_CLIENT) FocusEvents().emplace_back(window, child);
}

TEST_F(MainWindow, AFocusChangeIsToldToScreenReaders) {
    FocusEvents().clear();
    // Out-of-context hooks deliver the callback through this thread's message queue, so the loop
    // below must pump messages for any event to arrive.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, RecordFocusEvent,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    Find(L"checkboxProtocol")->SetFocus();
    MSG message;
    // Up to 50 rounds of 10 ms, about half a second, stopping at the first event.
    for (int i = 0; i < 50 && FocusEvents().empty(); ++i) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(10);
    }
    UnhookWinEvent(hook);
    ASSERT_FALSE(FocusEvents().empty());
    // The latest event is used, since the focus change may raise more than one.
    const auto [window, child] = FocusEvents().back();
    EXPECT_EQ(window, window_->GetHWND());
    IAccessible* client = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&client)),
              S_OK);
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    // The recorded element id is fed back to the accessible object, which must name the checkbox
    // for it.
    id.lVal = child;
    BSTR name = nullptr;
    EXPECT_EQ(client->get_accName(id, &name), S_OK);
    EXPECT_EQ(std::wstring(name ? name : L""), L"我已阅读并同意");
    SysFreeString(name);
    client->Release();
}

// Regression: a page the layout dropped (placed where no child can go) was deleted by the layout
// while the window still held it, and the window went on with a dangling page.
TEST(PagePlacement, APagePlacedWhereNoChildCanGoFailsAsAnUnreadableLayout) {
    // The path is quoted so a build folder with spaces still parses as one program name.
    std::wstring commandLine = L"\"" + BuildBinFolder() + L"page_placement_child.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    std::wstring text;
    const bool shown = DismissLayoutFailureBox(info.dwProcessId, text);
    // Without a box the child would wait on its own; it is ended with 99 so the test does not
    // hang.
    if (!shown) TerminateProcess(process.get(), 99);
    ASSERT_TRUE(shown) << "no failure box appeared";
    EXPECT_EQ(text, L"加载资源文件失败：DlgMain.xml");
    // Once the box is dismissed the child must exit within 30 seconds with the layout-failure exit
    // code.
    ASSERT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, ExitValue(ExitCode::LayoutLoadFailed));
}

}  // namespace
