// The uninstaller's window built from its own skin (taken from Unstall.exe as the program takes
// it), driven through the messages the removal's thread posts: what each outcome shows, the exit
// code it gives, and what a screen reader reads on the question.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "support/program_skins.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/button.h"
#include "toolkit/window/paint_manager.h"
#include "uninstaller/removal_progress.h"
#include "uninstaller/uninstall_window.h"

namespace {

// Each test builds a real UninstallWindow from the skin loaded once per suite, then stands in for
// the removal's thread by calling ShowOutcome directly.
class UninstallerWindow : public ::testing::Test {
protected:
    // This runs once before any test. CoInitialize prepares COM for the accessibility calls, and
    // the skin's result is kept rather than asserted so that every SetUp reports a missing skin.
    static void SetUpTestSuite() {
        CoInitialize(nullptr);
        skinLoaded_ = UseSkinArchive(UninstallerSkinArchive());
    }

    static inline bool skinLoaded_ = false;

    void SetUp() override {
        ASSERT_TRUE(skinLoaded_) << "Unstall.exe carries no skin";
        // A null return from Create means no window exists, and every helper below would then have
        // nothing to look in.
        ASSERT_NE(window_->Create(nullptr, L"卸载", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0), nullptr);
    }

    void TearDown() override {
        // The window is destroyed only if it got a handle. Draining the queue afterwards
        // dispatches whatever this test left pending, so none of it reaches the next test's
        // window; WM_QUIT is dropped rather than dispatched.
        if (window_->GetHWND()) DestroyWindow(window_->GetHWND());
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) DispatchMessageW(&message);
        }
    }

    // The removal's end as its thread reports it.
    void End(UninstallOutcome outcome) {
        window_->ShowOutcome(outcome);
    }

    SkinUI::CControlUI* Find(const wchar_t* name) { return window_->PaintManager().FindControlByName(name); }
    // A missing control yields "<missing>", so a find on its text fails instead of dereferencing
    // null.
    std::wstring TextOf(const wchar_t* name) { return Find(name) ? Find(name)->GetText() : L"<missing>"; }
    // This needs the control to exist and to be visible on screen, not just to have its own
    // visible flag set.
    bool Shown(const wchar_t* name) { return Find(name) != nullptr && Find(name)->IsVisibleOnScreen(); }
    // This removes WM_CLOSE from the queue without dispatching it, so the window stays open for
    // later checks; a second call finds one only if another was posted.
    bool CloseRequested() {
        MSG message;
        return PeekMessageW(&message, window_->GetHWND(), WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
    }

    std::unique_ptr<UninstallWindow> window_ = std::make_unique<UninstallWindow>();
};

// Before any outcome arrives the question page is up and the exit code is already 1602, so closing
// the window now counts as a cancel.
TEST_F(UninstallerWindow, ClosingTheQuestionUnansweredIsACancel) {
    EXPECT_TRUE(Shown(L"btnUninstall"));
    EXPECT_FALSE(Shown(L"btnFinish"));
    EXPECT_EQ(static_cast<int>(window_->RunExitCode()), 1602);
}

// All cases run on one window in turn, so each ShowOutcome must replace the previous end page's
// text and buttons. Only the held-files failure shows btnRetry, and none of these ends asks the
// window to close.
TEST_F(UninstallerWindow, EachOutcomeHasItsEndPageAndExitCode) {
    const struct {
        const char* name;
        UninstallOutcome outcome;
        int exitCode;
        bool retryShown;
        std::wstring detailsHold;
    } cases[] = {
        {"removed, a user's file kept",
         {.end = UninstallEnd::Removed, .reason = {}, .kept = {L"C:\\P\\ZEVudedEdudev\\notes.txt"}, .heldBy = {}},
         0, false, L"notes.txt"},
        {"held files go at restart",
         {.end = UninstallEnd::RemovedAtRestart, .reason = {}, .kept = {}, .heldBy = {L"C:\\P\\a.dll (RecordMain.exe)"}},
         3010, false, L"RecordMain.exe"},
        {"a program holds a file",
         {.end = UninstallEnd::Failed, .reason = L"held", .kept = {}, .heldBy = {L"C:\\P\\Launcher.exe (Launcher.exe)"}},
         1603, true, L"Launcher.exe (Launcher.exe)"},
        {"not installed", {.end = UninstallEnd::NotInstalled, .reason = L"no record", .kept = {}, .heldBy = {}}, 1605, false,
         L"no record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        End(c.outcome);
        EXPECT_EQ(static_cast<int>(window_->RunExitCode()), c.exitCode);
        EXPECT_TRUE(Shown(L"btnFinish"));
        EXPECT_EQ(Shown(L"btnRetry"), c.retryShown);
        EXPECT_NE(TextOf(L"labEndDetails").find(c.detailsHold), std::wstring::npos);
        EXPECT_FALSE(CloseRequested());
    }
}

// Unlike the other ends, a cancel shows no end page: it posts WM_CLOSE and keeps 1602.
TEST_F(UninstallerWindow, ACancelledRemovalClosesTheWindow) {
    End({.end = UninstallEnd::Cancelled, .reason = {}, .kept = {}, .heldBy = {}});
    EXPECT_EQ(static_cast<int>(window_->RunExitCode()), 1602);
    EXPECT_TRUE(CloseRequested());
}

// Our controls have no windows of their own: a screen reader learns of the question's controls
// from the window's accessible object alone, and of none of the hidden pages'.
TEST_F(UninstallerWindow, AScreenReaderReadsTheQuestionsControls) {
    IAccessible* client = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window_->GetHWND(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&client)),
              S_OK);
    // The count sizes the array that AccessibleChildren fills; obtained may come back smaller, and
    // only that many entries are read.
    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long obtained = 0;
    AccessibleChildren(client, 0, count, children.data(), &obtained);
    std::vector<std::pair<std::wstring, long>> read;
    for (long i = 0; i < obtained; ++i) {
        VARIANT& child = children[static_cast<std::size_t>(i)];
        // A child that is not VT_I4 is a full accessible object of its own; clearing the VARIANT
        // releases it. Only simple child IDs are asked through the client object.
        if (child.vt != VT_I4) {
            VariantClear(&child);
            continue;
        }
        BSTR name = nullptr;
        VARIANT role;
        VariantInit(&role);
        client->get_accName(child, &name);
        client->get_accRole(child, &role);
        // A missing name is read as empty; the role is taken from lVal as a plain role number.
        read.emplace_back(name ? name : L"", role.lVal);
        SysFreeString(name);
    }
    client->Release();
    const auto has = [&read](const std::wstring& name, long role) {
        for (const auto& [readName, readRole] : read) {
            if (readName == name && readRole == role) return true;
        }
        return false;
    };
    // The question's check box and its two buttons must be exposed, while the hidden end page's
    // finish button must not be.
    EXPECT_TRUE(has(L"同时删除我的个人数据", ROLE_SYSTEM_CHECKBUTTON));
    EXPECT_TRUE(has(L"卸载", ROLE_SYSTEM_PUSHBUTTON));
    EXPECT_TRUE(has(L"取消", ROLE_SYSTEM_PUSHBUTTON));
    EXPECT_FALSE(has(L"完成", ROLE_SYSTEM_PUSHBUTTON));
}

}  // namespace
