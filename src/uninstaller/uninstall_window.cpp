/*
 * Runs the uninstall dialog as a question page, a progress page and an end page, all shown through
 * one tab layout. Starting the removal runs RunUninstall on its own thread, whose progress reports
 * and final outcome are posted back to the UI thread; windowGone_ makes those posts do nothing
 * once the window is destroyed. removing_ marks a removal in progress and decides whether Cancel,
 * Escape, the system menu's close or a logoff closes the window or requests cancellation instead.
 */
#include "uninstaller/uninstall_window.h"

#include <system_error>

#include "frame/cancel_question.h"
#include "frame/ui_dispatcher.h"
#include "system/install_log.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"
#include "toolkit/window/window_icon.h"
#include "uninstall/uninstall_run.h"
#include "uninstaller/outcome_text.h"

namespace {

constexpr wchar_t kWindowTitle[] = L"卸载Quillo屏幕录制";
constexpr std::uint32_t kFailedTitleColor = 0xFFFFE0E0;

}  // namespace

// Joining in the body waits for the removal thread before any member it uses, such as progress_,
// is destroyed.
UninstallWindow::~UninstallWindow() {
    if (removal_.joinable()) removal_.join();
}

bool UninstallWindow::OnWindowReady() {
    ShowProgramIcon(GetHWND());
    SetWindowTextW(GetHWND(), kWindowTitle);
    // The callback runs only on the UI thread, and reports that arrive after OnWindowFinal are
    // dropped.
    progress_.ShowThrough([this](const std::optional<std::wstring>& status, std::optional<int> percent) {
        if (!windowGone_) ShowProgress(status, percent);
    });
    // The checkbox starts from deleteUserData_ and is read back in StartRemoval, so a retry keeps
    // the user's choice.
    if (auto* box = dynamic_cast<SkinUI::CCheckBoxUI*>(Find(L"checkDeleteUserData"))) box->SetCheck(deleteUserData_);
    ShowPage(Page::Question);
    FocusControl(L"btnUninstall");
    return true;
}

SkinUI::CControlUI* UninstallWindow::Find(const wchar_t* control) const {
    return paintManager_.FindControlByName(control);
}

void UninstallWindow::SetText(const wchar_t* control, const std::wstring& text) {
    if (SkinUI::CControlUI* found = Find(control)) found->SetText(text);
}

void UninstallWindow::SetVisible(const wchar_t* control, bool visible) {
    if (SkinUI::CControlUI* found = Find(control)) found->SetVisible(visible);
}

void UninstallWindow::FocusControl(const wchar_t* control) {
    if (SkinUI::CControlUI* found = Find(control)) found->SetFocus();
}

void UninstallWindow::ShowPage(Page page) {
    page_ = page;
    // The Page value is used as the tab index, so the enum's order must follow the layout's tabs.
    if (auto* tabs = dynamic_cast<SkinUI::CTabLayoutUI*>(Find(L"pageTabs"))) tabs->SelectTab(static_cast<int>(page));
}

void UninstallWindow::Notify(SkinUI::TNotifyUI& msg) {
    const std::wstring sender = msg.sender != nullptr ? msg.sender->GetName() : std::wstring();
    if (msg.type == L"click") {
        // Retry goes through the same StartRemoval as the first attempt and reads the checkbox
        // again.
        if (sender == L"btnUninstall" || sender == L"btnRetry") return StartRemoval();
        if (sender == L"btnCancel" || sender == L"btnClose") return CloseOrAskToCancel();
        if (sender == L"btnFinish") return Close();
        if (sender == L"btnMin") {
            SendMsg(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return;
        }
    }
    WindowImplBase::Notify(msg);
}

bool UninstallWindow::OnDefaultKey(WPARAM key) {
    if (key == VK_RETURN) {
        // Enter takes the page's main button: uninstall on the question, close at the end.
        if (page_ == Page::Question) StartRemoval();
        if (page_ == Page::End) Close();
    } else if (key == VK_ESCAPE) {
        CloseOrAskToCancel();
    }
    // The key is passed on to the base handler even after it is handled here.
    return WindowImplBase::OnDefaultKey(key);
}

LRESULT UninstallWindow::OnSystemCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
    // Closing from the system menu or with Alt+F4 must not abandon a removal half-way.
    handled = (wParam & 0xFFF0) == SC_CLOSE && removing_;
    if (handled) CloseOrAskToCancel();
    return 0;
}

LRESULT UninstallWindow::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
        case WM_QUERYENDSESSION:
            // Outside a removal, the session ends through the base handling.
            if (!removing_) break;
            // Logging off cancels the removal as the user's own cancel does, and is refused
            // until it has been put back (or, after its commit, until it has ended).
            progress_.RequestCancel();
            return FALSE;
        default:
            break;
    }
    return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
}

void UninstallWindow::StartRemoval() {
    // A second click, Enter or Retry during a removal is ignored.
    if (removing_) return;
    if (auto* box = dynamic_cast<SkinUI::CCheckBoxUI*>(Find(L"checkDeleteUserData"))) deleteUserData_ = box->GetCheck();
    UninstallRequest request;
    request.deleteUserData = deleteUserData_;
    // A held file stops the removal and is put back, so the user can close its program and retry.
    request.removeHeldAtRestart = false;
    InstallLog::Get().Line(request.deleteUserData ? L"removing, the user's data too" : L"removing, keeping the user's data");
    // The earlier attempt's thread ends after posting its outcome, so it is joined here before the
    // slot takes the new thread.
    if (removal_.joinable()) removal_.join();
    // This is set before the thread starts, so close requests made meanwhile are treated as
    // happening during a removal.
    removing_ = true;
    SetText(L"labStatus", L"正在准备卸载...");
    ShowProgress(std::nullopt, 0);
    ShowPage(Page::Progress);
    try {
        // The request is copied into the thread; `this` and progress_ stay valid because the
        // destructor joins.
        removal_ = std::jthread([this, request] {
            const UninstallOutcome outcome = RunUninstall(request, progress_);
            PostToUiThread([this, outcome] {
                if (!windowGone_) ShowOutcome(outcome);
            });
        });
    } catch (const std::system_error&) {
        // No thread for the removal: nothing was touched.
        UninstallOutcome notStarted;
        notStarted.failure = UninstallFailure::NotStarted;
        notStarted.reason = L"the removal's thread could not be started";
        ShowOutcome(notStarted);
    }
}

void UninstallWindow::ShowProgress(const std::optional<std::wstring>& status, std::optional<int> percent) {
    // Either part may be absent: a status-only report leaves the percentage and the bar untouched.
    if (status) SetText(L"labStatus", *status);
    if (!percent) return;
    // For example, 42 shows "42%" and sets the bar to 42.
    SetText(L"labPercent", std::to_wstring(*percent) + L"%");
    if (auto* bar = dynamic_cast<SkinUI::CProgressUI*>(Find(L"progRemoval"))) bar->SetValue(*percent);
}

void UninstallWindow::ShowOutcome(const UninstallOutcome& outcome) {
    // This is cleared first, so any close from here on needs no question.
    removing_ = false;
    // A cancel question that is still open is dismissed; CloseOrAskToCancel then sees removing_ as
    // false and requests nothing.
    if (askingToCancel_) DismissCancelQuestion(GetHWND());
    // The exit code is set before the early return, so a cancelled run records its code too.
    exitCode_ = ExitCodeFor(outcome.end);
    InstallLog::Get().Line(L"outcome: " + PlainOutcomeText(outcome));
    if (outcome.end == UninstallEnd::Cancelled) {
        // Put back as it was: the window closes as the user asked.
        Close();
        return;
    }
    const EndPageText text = EndPageTextFor(outcome);
    SetText(L"labEndTitle", text.title);
    SetText(L"labEndSubtitle", text.subtitle);
    SetText(L"labEndDetails", text.details);
    SetVisible(L"imgEndBadge", text.succeeded);
    if (auto* title = dynamic_cast<SkinUI::CLabelUI*>(Find(L"labEndTitle"))) {
        // Only a failed outcome changes the title's colour.
        if (!text.succeeded) title->SetTextColor(kFailedTitleColor);
    }
    SetVisible(L"btnRetry", text.offerRetry);
    SetText(L"btnFinish", text.succeeded ? L"完成" : L"关闭");
    ShowPage(Page::End);
    // Focus goes to Retry when it is offered, otherwise to the finish button.
    FocusControl(text.offerRetry ? L"btnRetry" : L"btnFinish");
}

void UninstallWindow::CloseOrAskToCancel() {
    if (!removing_) {
        Close();
        return;
    }
    // No second question is asked while one is open or after a cancel has already been requested.
    if (askingToCancel_ || progress_.CancelRequested()) return;
    // The flag stays set while the question is shown, so a re-entered close request, or an outcome
    // arriving meanwhile, can tell that a question is open.
    askingToCancel_ = true;
    const bool yes = AskToCancel(GetHWND(), L"确定要取消卸载吗？", kWindowTitle);
    askingToCancel_ = false;
    // A removal that ended while the question was open has nothing left to cancel.
    if (yes && removing_) progress_.RequestCancel();
}

void UninstallWindow::OnWindowFinal(HWND window) {
    // This is set before the base teardown, so later posted reports and outcomes do nothing; the
    // quit message then ends the message loop.
    windowGone_ = true;
    WindowImplBase::OnWindowFinal(window);
    PostQuitMessage(0);
}
