/*
 * Runs the install wizard's main window. It gives the skin its three pages when the layout names
 * them, routes control notifications through a table keyed by notification type and control name,
 * and steps from the welcome page to the progress page to the completion page. StartInstall hands
 * the job to the install runner, whose progress, end-state and completion callbacks update the
 * pages and the taskbar. The flags installStarted_, installing_, cancelRequested_, askingToCancel_
 * and installComplete_ decide what Close, Enter, Escape, Alt+F4 and logoff do. The folder browser
 * runs on its own thread and answers by posting kFolderPickedMessage.
 */
#include "wizard/wizard_window.h"

#include <shlwapi.h>

#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "engine/install_runner.h"
#include "engine/install_sequence.h"
#include "frame/cancel_question.h"
#include "params/install_params.h"
#include "params/install_folder_rules.h"
#include "params/product.h"
#include "system/desktop_user_start.h"
#include "system/install_log.h"
#include "toolkit/controls/container.h"
#include "toolkit/window/window_icon.h"
#include "wizard/complete_page_view.h"
#include "wizard/install_folder_choice.h"
#include "wizard/install_folder_picker.h"
#include "wizard/progress_page_view.h"
#include "wizard/taskbar_progress.h"
#include "wizard/welcome_page_view.h"

namespace {

// Custom control class names that the skin uses for the pages; CreateCustomControl matches them.
constexpr wchar_t kWelcomePage[] = L"WelcomeWidget";
constexpr wchar_t kProgressPage[] = L"ProgressWidget";
constexpr wchar_t kCompletePage[] = L"CompleteWidget";
constexpr wchar_t kLauncherNotStartedText[] =
    L"Quillo屏幕录制已安装完成，但未能自动启动。\n请从“开始”菜单或桌面上的“Quillo屏幕录制”快捷方式启动。";

constexpr wchar_t kFolderBrowserUnavailableText[] = L"无法打开文件夹浏览窗口，请在输入框中直接输入安装路径。";
// The folder browser's thread posts this to the wizard's window once it has an answer.
constexpr UINT kFolderPickedMessage = WM_APP + 1;

// The page opens in the desktop user's browser, never in one started with the installer's
// administrator rights (whose file dialogs would run anything): where no desktop shell answers,
// the user is given the address instead.
void OpenWebPage(HWND owner, const wchar_t* document) {
    // The site's base address with the document name added, for example "agree.html".
    const std::wstring url = std::wstring(product::kWebPage) + document;
    if (OpenAsDesktopUser(url)) return;
    InstallLog::Get().Line(L"not opened, since no desktop shell answers (it is never opened with the installer's rights): " +
                           url);
    MessageBoxW(owner, (L"无法打开网页，请在浏览器中访问：\n" + url).c_str(), L"安装向导", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// request_ is a template: StartInstall copies it and fills in the folder and shortcuts.
WizardWindow::WizardWindow(InstallRunner& runner, InstallRequest request)
    : runner_(runner), request_(std::move(request)) {}

WizardWindow::~WizardWindow() = default;

bool WizardWindow::OnWindowReady() {
    // Every page the layout asked for must be somewhere in the control tree.
    if (!HandedOutPagesArePlaced()) {
        // The same failure as a layout that cannot be read: the wizard cannot run without its pages.
        MessageBoxW(nullptr, SkinUI::LayoutLoadFailureText(GetLayoutFile()).c_str(), L"SkinUI", MB_OK | MB_ICONERROR);
        // The window is reported as not ready; no controls are bound and no handlers are set.
        return false;
    }
    ShowProgramIcon(GetHWND());
    BindControls();
    // The table is built after BindControls, so the selections made while binding reach no
    // handler.
    BuildHandlerTable();
    return true;
}

void WizardWindow::BindControls() {
    stepTabLayout_ = dynamic_cast<SkinUI::CTabLayoutUI*>(paintManager_.FindControlByName(L"stepTabLayout"));
    welcomeBackground_ = paintManager_.FindControlByName(L"layoutWelcomeBg");
    progressBackground_ = paintManager_.FindControlByName(L"layoutProgressBg");
    completeBackground_ = paintManager_.FindControlByName(L"layoutCompleteBg");
    // Bound here so that the first progress callback already has a window.
    TaskbarProgress::Get().Bind(GetHWND());
    // Seeds the path edit and the install-path parameter from the request's folder.
    if (WelcomePageView* page = WelcomePage()) page->SetInstallPath(request_.folder.Text());
    SelectPage(WelcomePageView::kPageIndex);
    // The layout's height includes the options area, so hiding it here also shrinks the window by
    // that area's height.
    ShowOptionsArea(false);
    FocusControl(L"btnStepInstall");
}

void WizardWindow::FocusControl(const wchar_t* name) {
    if (SkinUI::CControlUI* control = paintManager_.FindControlByName(name)) control->SetFocus();
}

void WizardWindow::BuildHandlerTable() {
    // Maps a notification type to routes of control name and handler; Notify runs the first route
    // whose name matches the sender.
    handlerTable_[L"click"] = {
        {L"btnMin", [this](SkinUI::TNotifyUI&) { SendMsg(WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"btnClose", [this](SkinUI::TNotifyUI&) { CloseOrAskToCancel(); }},
        {L"btnStepInstall", [this](SkinUI::TNotifyUI&) { StartInstall(); }},
        {L"btnInstallComplete", [this](SkinUI::TNotifyUI&) { FinishInstall(); }},
        {L"btnFailureClose", [this](SkinUI::TNotifyUI&) { Close(); }},
        {L"btnProtocol", [this](SkinUI::TNotifyUI&) { OpenWebPage(GetHWND(), L"agree.html"); }},
        {L"btnPivate", [this](SkinUI::TNotifyUI&) { OpenWebPage(GetHWND(), L"privacy.html"); }},
        {L"btnCustom", [this](SkinUI::TNotifyUI&) { ToggleOptionsArea(); }},
        {L"btnBrowserPath", [this](SkinUI::TNotifyUI&) { BrowseForInstallPath(); }},
    };
    handlerTable_[L"selectchanged"] = {
        {L"checkboxProtocol",
         [this](SkinUI::TNotifyUI&) {
             if (WelcomePageView* page = WelcomePage()) page->UpdateInstallButton();
         }},
        {L"checkCreateStartmenu",
         [this](SkinUI::TNotifyUI&) {
             if (WelcomePageView* page = WelcomePage()) page->SaveStartMenuChoice();
         }},
        {L"checkCreateDesktop",
         [this](SkinUI::TNotifyUI&) {
             if (WelcomePageView* page = WelcomePage()) page->SaveDesktopChoice();
         }},
    };
}

void WizardWindow::Notify(SkinUI::TNotifyUI& msg) {
    const auto routes = handlerTable_.find(msg.type);
    if (routes != handlerTable_.end() && msg.sender != nullptr) {
        const std::wstring& sender = msg.sender->GetName();
        for (const Route& route : routes->second) {
            // Routes with empty names never match, even a sender with an empty name.
            if (!route.controlName.empty() && route.controlName == sender) {
                // A handled notification does not reach the base class.
                route.handler(msg);
                return;
            }
        }
    }
    // Unmatched types, unmatched names and senderless notifications go to the default handling.
    WindowImplBase::Notify(msg);
}

std::unique_ptr<SkinUI::CControlUI> WizardWindow::CreateCustomControl(std::wstring_view className) {
    // The pages are created on the first call, when the layout asks for its first custom control.
    CreatePages();
    // The layout takes ownership of what it is given, so a skin that names a page twice gets the
    // page once: there is only one of each to give.
    const auto page = pagesToPlace_.find(std::wstring(className));
    // Class names other than the three pages get null.
    if (page == pagesToPlace_.end()) return nullptr;
    // Recorded so that OnWindowReady can check that the page really was placed.
    pagesHandedOut_.insert(page->first);
    std::unique_ptr<SkinUI::CControlUI> handed = std::move(page->second);
    pagesToPlace_.erase(page);
    return handed;
}

void WizardWindow::CreatePages() {
    // Creation happens once, so a page taken out of pagesToPlace_ is never recreated.
    if (pagesCreated_) return;
    pagesCreated_ = true;
    pagesToPlace_[kWelcomePage] = std::make_unique<WelcomePageView>(paintManager_);
    pagesToPlace_[kProgressPage] = std::make_unique<ProgressPageView>(paintManager_);
    pagesToPlace_[kCompletePage] = std::make_unique<CompletePageView>(paintManager_);
}

template <typename Page>
Page* WizardWindow::FindPage() const {
    Page* found = nullptr;
    if (SkinUI::CControlUI* root = paintManager_.GetRoot()) {
        root->ForEach([&found](SkinUI::CControlUI& control) {
            // Keeps the first match in ForEach's order and ignores any later ones.
            if (found == nullptr) found = dynamic_cast<Page*>(&control);
        });
    }
    return found;
}

WelcomePageView* WizardWindow::WelcomePage() const { return FindPage<WelcomePageView>(); }

ProgressPageView* WizardWindow::ProgressPage() const { return FindPage<ProgressPageView>(); }

bool WizardWindow::HandedOutPagesArePlaced() const {
    // at() never throws below, because every handed-out name is one of these three keys.
    const std::map<std::wstring, bool> placed = {
        {kWelcomePage, FindPage<WelcomePageView>() != nullptr},
        {kProgressPage, FindPage<ProgressPageView>() != nullptr},
        {kCompletePage, FindPage<CompletePageView>() != nullptr},
    };
    // Pages the skin never asked for are not required; WelcomePage() and ProgressPage() then
    // return null, and callers skip the page.
    for (const std::wstring& name : pagesHandedOut_) {
        if (!placed.at(name)) return false;
    }
    return true;
}

bool WizardWindow::OnDefaultKey(WPARAM key) {
    if (key == VK_RETURN) {
        // Enter finishes once the install is complete, and otherwise starts it only when
        // CanStartFromKeyboard allows.
        if (installComplete_) {
            FinishInstall();
        } else if (CanStartFromKeyboard()) {
            StartInstall();
        }
    } else if (key == VK_ESCAPE) {
        PressCloseButton();
    }
    // Every key also goes on to the default handling.
    return WindowImplBase::OnDefaultKey(key);
}

void WizardWindow::PressCloseButton() {
    // Whatever the close button does in the install's current state, Escape does the same.
    if (SkinUI::CControlUI* closeButton = paintManager_.FindControlByName(L"btnClose")) {
        // Goes through Notify's routes, so Escape asks before cancelling a running install, just
        // as a click would.
        paintManager_.SendNotification(closeButton, L"click");
    } else {
        Close();
    }
}

bool WizardWindow::CanStartFromKeyboard() const {
    // An install that has already started is never started a second time from the keyboard.
    if (installStarted_) return false;
    const WelcomePageView* page = WelcomePage();
    return page != nullptr && page->IsAgreementAccepted();
}

LRESULT WizardWindow::OnSystemCommand(UINT, WPARAM wParam, LPARAM, bool& handled) {
    // Closing from the system menu or with Alt+F4 must not abandon a half-done install.
    handled = (wParam & 0xFFF0) == SC_CLOSE && installing_;
    if (handled) CloseOrAskToCancel();
    return 0;
}

LRESULT WizardWindow::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Posted by the folder browser's thread once it has an answer.
    if (message == kFolderPickedMessage) {
        handled = true;
        OnFolderPicked();
        return 0;
    }
    if (message == WM_QUERYENDSESSION && installing_) {
        // Logging off or shutting down cancels the install like the user's own cancel does, and
        // is refused until it has been undone (or, while files are moved in, until that ends).
        handled = true;
        cancelRequested_ = true;
        runner_.RequestCancel();
        // Returning FALSE refuses the end of the session.
        return FALSE;
    }
    return WindowImplBase::HandleCustomMessage(message, wParam, lParam, handled);
}

void WizardWindow::CloseOrAskToCancel() {
    if (!installing_) {
        Close();
        return;
    }
    // Only one question at a time, and none once a cancel has been requested.
    if (cancelRequested_ || askingToCancel_) return;
    askingToCancel_ = true;
    // Marked as pending only while the question is on screen, and cleared afterwards whatever the
    // answer.
    runner_.SetCancelDecisionPending(true);
    const bool yes = AskToCancel(GetHWND(), L"确定要取消安装吗？", L"安装向导");
    askingToCancel_ = false;
    // installing_ is checked again because the install may have ended while the question was open.
    if (yes && installing_) {
        cancelRequested_ = true;
        runner_.RequestCancel();
    }
    runner_.SetCancelDecisionPending(false);
    // An install that ended while the question was open (it was dismissed then) has nothing
    // left to cancel, and its last page stays for the user to see.
}

void WizardWindow::DismissCancelQuestion() {
    // Dismisses only a question this window opened.
    if (!askingToCancel_) return;
    ::DismissCancelQuestion(GetHWND());
}

void WizardWindow::OnWindowFinal(HWND window) {
    // The picker is closed before the window goes away, so its thread posts nothing to a dead
    // window.
    folderPicker_.Close();
    WindowImplBase::OnWindowFinal(window);
    // Ends the message loop, and with it the wizard.
    PostQuitMessage(0);
}

void WizardWindow::SelectPage(int index) {
    // Any index goes to the tab layout, but only 0 to 2 change the backgrounds.
    if (stepTabLayout_) stepTabLayout_->SelectTab(index);
    SkinUI::CControlUI* backgrounds[] = {welcomeBackground_, progressBackground_, completeBackground_};
    if (index < 0 || index >= static_cast<int>(std::size(backgrounds))) return;
    for (int page = 0; page < static_cast<int>(std::size(backgrounds)); ++page) {
        // For index 1, the progress background is shown and the welcome and complete backgrounds
        // are hidden.
        if (backgrounds[page]) backgrounds[page]->SetVisible(page == index);
    }
}

void WizardWindow::ShowOptionsArea(bool show) {
    const WelcomePageView* page = WelcomePage();
    SkinUI::CControlUI* area = page ? page->OptionsArea() : nullptr;
    if (area == nullptr) return;
    // Only a fixed height can be added or removed; a zero height leaves the area and the window
    // unchanged.
    const int height = area->GetFixedHeight();
    if (height == 0) return;
    area->SetVisible(show);
    RECT bounds{};
    GetWindowRect(GetHWND(), &bounds);
    // For a window 400 tall and an area 120 tall, the window becomes 520 when the area is shown
    // and 400 again when it is hidden. Each call adds or subtracts the height unconditionally, so
    // callers must alternate show and hide.
    const int newHeight = (bounds.bottom - bounds.top) + (show ? height : -height);
    SetWindowPos(GetHWND(), nullptr, 0, 0, bounds.right - bounds.left, newHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WizardWindow::ToggleOptionsArea() {
    optionsShown_ = !optionsShown_;
    ShowOptionsArea(optionsShown_);
}

void WizardWindow::BrowseForInstallPath() {
    // Only one browser runs at a time. If Open fails, the button stays enabled.
    if (folderPicker_.IsOpen() || !folderPicker_.Open(GetHWND(), kFolderPickedMessage)) return;
    EnableControl(L"btnBrowserPath", false);
}

void WizardWindow::OnFolderPicked() {
    const std::optional<DesktopFolderPick> answer = folderPicker_.TakeAnswer();
    // No answer waiting: nothing changes.
    if (!answer) return;
    EnableControl(L"btnBrowserPath", true);
    WelcomePageView* page = WelcomePage();
    // Once the install has begun the folder is decided.
    if (installStarted_ || page == nullptr) return;
    switch (answer->outcome) {
        case DesktopFolderPickOutcome::Picked:
            // The answer comes from a process of the desktop user: the usual rule decides.
            InstallLog::Get().Line(L"picked in the desktop shell's folder browser: " + answer->folder);
            // AcceptInstallFolder may refuse the folder, which leaves the path as it was.
            if (const auto folder = AcceptInstallFolder(GetHWND(), PickedInstallFolder(answer->folder))) {
                page->SetInstallPath(*folder);
            }
            return;
        case DesktopFolderPickOutcome::Cancelled:
            // Cancelling shows no message.
            return;
        case DesktopFolderPickOutcome::NoDesktopShell:
            InstallLog::Get().Line(L"the folder browser is not shown, since no desktop shell answers (it is never "
                                   L"shown with the installer's rights): the install folder is typed");
            break;
        case DesktopFolderPickOutcome::Failed:
            InstallLog::Get().Line(L"the folder browser gave no usable folder: the install folder is typed");
            break;
    }
    // Reached only from NoDesktopShell and Failed.
    MessageBoxW(GetHWND(), kFolderBrowserUnavailableText, L"安装向导", MB_OK | MB_ICONINFORMATION);
}

void WizardWindow::EnableControl(const wchar_t* name, bool enabled) {
    if (SkinUI::CControlUI* control = paintManager_.FindControlByName(name)) control->SetEnabled(enabled);
}

void WizardWindow::StartInstall() {
    WelcomePageView* page = WelcomePage();
    const std::wstring typed = page ? page->GetInstallPath() : std::wstring();
    // Empty means either no edit or nothing typed.
    if (typed.empty()) {
        MessageBoxW(GetHWND(), L"请选择有效的安装路径!", L"安装路径无效", MB_OK);
        return;
    }
    // Refused before anything is touched: the install opens its folder's whole tree to everyone.
    const std::optional<std::wstring> accepted = AcceptInstallFolder(GetHWND(), typed);
    if (!accepted) return;
    const std::wstring& path = *accepted;
    // The accepted folder, which may differ from what was typed, becomes the parameter.
    GetInstallParams()->SetString(param::kInstallPath, path);
    // A copy, so request_ keeps its original folder.
    InstallRequest request = request_;
    request.folder = Path(path);
    // Kept for FinishInstall, which looks for the launcher in this folder.
    installedFolder_ = request.folder;
    request.shortcuts = ShortcutChoicesFrom(*GetInstallParams());
    const InstallResult started = runner_.Start(
        InstallSequenceJob(std::move(request)), InstallThreadMode::Detach,
        [this](const std::wstring& text, int percent) { OnInstallProgress(text, percent); },
        [this](const InstallEndState& state, const InstallFailure& failure) { OnInstallState(state, failure); },
        [this] { OnInstallComplete(); });
    // When the runner refuses, the wizard stays on the welcome page with its flags unchanged, so
    // the user can try again.
    if (!started.ok()) return;
    installStarted_ = true;
    // Once the install has started, a browser answer would be ignored anyway.
    folderPicker_.Close();
    if (optionsShown_) {
        optionsShown_ = false;
        ShowOptionsArea(false);
    }
    // From here on, closing asks before cancelling, and logoff is refused.
    installing_ = true;
    SelectPage(ProgressPageView::kPageIndex);
}

void WizardWindow::OnInstallProgress(const std::wstring& text, int percent) {
    if (ProgressPageView* page = ProgressPage()) {
        page->SetStatusText(text);
        page->SetPercent(percent);
    }
    // Does nothing when the taskbar list could not be created.
    TaskbarProgress::Get().SetPercent(percent);
}

void WizardWindow::OnInstallState(const InstallEndState& state, const InstallFailure& failure) {
    // Any open cancel question is dismissed first, since the install it asked about has ended.
    DismissCancelQuestion();
    if (state == InstallCancelled) {
        // Undone: the window closes as the user asked.
        installing_ = false;
        installCancelled_ = true;
        Close();
        return;
    }
    // Only the cancelled and failed states are acted on here; completion arrives through
    // OnInstallComplete.
    if (state != InstallFailed) return;
    // The install has stopped: say why, and let the window close again.
    installing_ = false;
    // The failure is shown in Chinese text on the progress page.
    if (ProgressPageView* page = ProgressPage()) page->ShowFailure(ChineseFailureText(failure));
    TaskbarProgress::Get().ShowError();
}

void WizardWindow::OnInstallComplete() {
    // Closing no longer asks, and Enter now finishes.
    installing_ = false;
    DismissCancelQuestion();
    installComplete_ = true;
    SelectPage(CompletePageView::kPageIndex);
    FocusControl(L"btnInstallComplete");
}

void WizardWindow::FinishInstall() {
    const std::wstring launcher = LauncherPath(installedFolder_.Text());
    // The product runs with the desktop user's rights, never the installer's elevated ones: where
    // no desktop shell answers, the user is told how to start it instead.
    if (PathFileExistsW(launcher.c_str()) && !StartAsDesktopUser(launcher)) {
        MessageBoxW(GetHWND(), kLauncherNotStartedText, L"安装向导", MB_OK | MB_ICONINFORMATION);
    }
    Close();
}
