#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/install_failure.h"
#include "engine/install_request.h"
#include "engine/install_state.h"
#include "toolkit/window/window_wnd.h"
#include "wizard/install_folder_picker.h"
#include "wizard/running_wizard.h"

class InstallRunner;
class WizardPage;
class WelcomePageView;
class ProgressPageView;
namespace SkinUI {
class CTabLayoutUI;
}

// The installer's window: three pages (welcome, progress, complete) in a tab layout, a
// background per page and the window buttons, built from "DlgMain.xml". It routes every control
// notification by the sending control's name, starts the install and shows its reports, which
// the engine posts to the UI thread. The install runs through `runner`, which outlives the
// window. The welcome page's folder field opens at `request`'s folder, and the install is
// `request` with the folder and shortcuts the user chose.
class WizardWindow : public SkinUI::WindowImplBase {
public:
    WizardWindow(InstallRunner& runner, InstallRequest request);
    ~WizardWindow() override;

    // The window class and the layout.
    const wchar_t* WindowClassName() const override { return kWizardWindowClass; }
    std::wstring GetLayoutFile() const override { return L"DlgMain.xml"; }

    bool OnWindowReady() override;
    void Notify(SkinUI::TNotifyUI& msg) override;
    std::unique_ptr<SkinUI::CControlUI> CreateCustomControl(std::wstring_view className) override;
    bool OnDefaultKey(WPARAM key) override;
    LRESULT OnSystemCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void OnWindowFinal(HWND window) override;

    SkinUI::CPaintManagerUI& PaintManager() { return paintManager_; }

    void SelectPage(int index);
    // Shows or hides the welcome page's options area, growing or shrinking the window by its
    // height. Callers keep track of whether it is shown.
    void ShowOptionsArea(bool show);
    void StartInstall();
    void FinishInstall();

    // The engine's reports, run on the UI thread.
    void OnInstallProgress(const std::wstring& text, int percent);
    void OnInstallState(const InstallEndState& state, const InstallFailure& failure);
    void OnInstallComplete();

    // An install was started from this window (whether or not it has ended).
    bool InstallStarted() const { return installStarted_; }
    // The user cancelled the install and it has been undone.
    bool CancelledByUser() const { return installCancelled_; }

private:
    using Handler = std::function<void(SkinUI::TNotifyUI&)>;
    struct Route {
        std::wstring controlName;
        Handler handler;
    };

    void CreatePages();
    // The page of the given kind in the built tree; null when the skin did not place it.
    template <typename Page>
    Page* FindPage() const;
    WelcomePageView* WelcomePage() const;
    ProgressPageView* ProgressPage() const;
    // Every page handed to the layout is in the built tree (a page placed where no child can go
    // was dropped by the layout).
    bool HandedOutPagesArePlaced() const;
    void BindControls();
    void BuildHandlerTable();

    // The close button, Alt+F4 and the system menu's close: during the install they ask whether
    // to cancel it, and a yes has the engine stop and undo it; otherwise the window closes.
    void CloseOrAskToCancel();
    // Answers an open cancel question with no, once the install has ended under it.
    void DismissCancelQuestion();
    void ToggleOptionsArea();
    // The browse button: the desktop shell's folder browser, answered later by OnFolderPicked.
    // The button stays disabled while the browser is open.
    void BrowseForInstallPath();
    void OnFolderPicked();
    void EnableControl(const wchar_t* name, bool enabled);
    // Enter starts the install only from the welcome page, and only with the agreement accepted.
    bool CanStartFromKeyboard() const;
    // Escape: the close button's click, whatever that does in the install's current state.
    void PressCloseButton();
    void FocusControl(const wchar_t* name);

    InstallRunner& runner_;
    const InstallRequest request_;
    // The folder the started install goes into, for the complete page's launcher.
    Path installedFolder_;
    std::map<std::wstring, std::vector<Route>> handlerTable_;
    // The pages not yet given to the layout, which owns them from then on; afterwards they are
    // found through the built tree.
    std::map<std::wstring, std::unique_ptr<WizardPage>> pagesToPlace_;
    bool pagesCreated_ = false;
    // The names of the pages already given to the layout.
    std::set<std::wstring> pagesHandedOut_;
    InstallFolderPicker folderPicker_;
    bool optionsShown_ = false;
    bool installing_ = false;
    bool installComplete_ = false;
    bool installStarted_ = false;
    bool cancelRequested_ = false;
    bool askingToCancel_ = false;
    bool installCancelled_ = false;
    SkinUI::CTabLayoutUI* stepTabLayout_ = nullptr;
    SkinUI::CControlUI* welcomeBackground_ = nullptr;
    SkinUI::CControlUI* progressBackground_ = nullptr;
    SkinUI::CControlUI* completeBackground_ = nullptr;
};
