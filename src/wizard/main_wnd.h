#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/install_state.h"
#include "toolkit/window/window_wnd.h"

class CWidget;
class CWelcomeWidget;
class CProgressWidget;
namespace SkinUI {
class CTabLayoutUI;
}

// The installer's window: three pages (welcome, progress, complete) in a tab layout, a
// background per page and the window buttons, built from "DlgMain.xml". It routes every control
// notification by the sending control's name, starts the install and shows its reports, which
// the engine posts to the UI thread.
class CMainWnd : public SkinUI::WindowImplBase {
public:
    CMainWnd() = default;

    // The window class and the layout.
    const wchar_t* WindowClassName() const override { return L"Nuvestra"; }
    std::wstring GetLayoutFile() const override { return L"DlgMain.xml"; }

    void OnWindowReady() override;
    void Notify(SkinUI::TNotifyUI& msg) override;
    SkinUI::CControlUI* CreateCustomControl(std::wstring_view className) override;
    bool OnDefaultKey(WPARAM key) override;
    LRESULT OnSystemCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void OnWindowFinal(HWND window) override;

    SkinUI::CPaintManagerUI& PaintManager() { return m_PaintManager; }

    void SelectPage(int index);
    // Shows or hides the welcome page's options area, growing or shrinking the window by its
    // height. Callers keep track of whether it is shown.
    void ShowOptionsArea(bool show);
    void StartInstall();
    void FinishInstall();

    // The engine's reports, run on the UI thread.
    void OnInstallProgress(const std::wstring& text, int percent);
    void OnInstallState(const eState& state);
    void OnInstallComplete();

    // An install was started from this window (whether or not it has ended).
    bool InstallStarted() const { return installStarted_; }

private:
    using Handler = std::function<void(SkinUI::TNotifyUI&)>;
    struct Route {
        std::wstring controlName;
        Handler handler;
    };

    void CreatePages();
    CWidget* FindPage(const std::wstring& className) const;
    CWelcomeWidget* WelcomePage() const;
    CProgressWidget* ProgressPage() const;
    void BindControls();
    void BuildHandlerTable();

    void ToggleOptionsArea();
    void BrowseForInstallPath();
    // Enter starts the install only from the welcome page, and only with the agreement accepted.
    bool CanStartFromKeyboard() const;

    std::map<std::wstring, std::vector<Route>> handlerTable_;
    std::map<std::wstring, CWidget*> pages_;
    // The pages already given to the layout, which owns them from then on.
    std::set<std::wstring> pagesHandedOut_;
    bool optionsShown_ = false;
    bool installing_ = false;
    bool installComplete_ = false;
    bool installStarted_ = false;
    SkinUI::CTabLayoutUI* stepTabLayout_ = nullptr;
    SkinUI::CControlUI* welcomeBackground_ = nullptr;
    SkinUI::CControlUI* progressBackground_ = nullptr;
    SkinUI::CControlUI* completeBackground_ = nullptr;
};
