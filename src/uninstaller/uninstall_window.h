#pragma once

#include <optional>
#include <string>
#include <thread>

#include "frame/exit_code.h"
#include "toolkit/window/window_wnd.h"
#include "uninstall/uninstall_outcome.h"
#include "uninstaller/removal_progress.h"

namespace SkinUI {
class CControlUI;
}

// The uninstaller's window, built from "Uninstall.xml" in the wizard's look. It asks whether to
// uninstall (with the choice to delete the user's data too), runs the removal on a thread of its
// own while it shows the progress, and ends on a page that says what was kept or why the removal
// failed — where a program holds a file, naming it, so the user can close it and try again.
class UninstallWindow : public SkinUI::WindowImplBase {
public:
    // The check box to delete the user's data too starts as `deleteUserData` says.
    explicit UninstallWindow(bool deleteUserData = false) : deleteUserData_(deleteUserData) {}
    ~UninstallWindow() override;

    const wchar_t* WindowClassName() const override { return L"QuilloUninstallWindow"; }
    std::wstring GetLayoutFile() const override { return L"Uninstall.xml"; }

    bool OnWindowReady() override;
    void Notify(SkinUI::TNotifyUI& msg) override;
    bool OnDefaultKey(WPARAM key) override;
    LRESULT OnSystemCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    void OnWindowFinal(HWND window) override;

    SkinUI::CPaintManagerUI& PaintManager() { return paintManager_; }

    // Shows how the removal ended: closes on a cancel, else the end page. The window's thread.
    void ShowOutcome(const UninstallOutcome& outcome);

    // The program's exit code for how the window ended: the question closed unanswered is a
    // cancel; otherwise the removal's last outcome decides.
    ExitCode RunExitCode() const { return exitCode_; }

private:
    enum class Page { Question = 0, Progress = 1, End = 2 };

    void ShowPage(Page page);
    void StartRemoval();
    void ShowProgress(const std::optional<std::wstring>& status, std::optional<int> percent);
    // The close button, Escape, Alt+F4: during the removal they ask whether to cancel it;
    // otherwise the window closes.
    void CloseOrAskToCancel();
    void SetText(const wchar_t* control, const std::wstring& text);
    void SetVisible(const wchar_t* control, bool visible);
    void FocusControl(const wchar_t* control);
    SkinUI::CControlUI* Find(const wchar_t* control) const;

    Page page_ = Page::Question;
    bool removing_ = false;
    bool askingToCancel_ = false;
    // The user's choice, as the check box shows it.
    bool deleteUserData_ = false;
    // Set once the window is gone: reports still queued for it are dropped.
    bool windowGone_ = false;
    ExitCode exitCode_ = ExitCode::UserCancelled;
    PostedRemovalProgress progress_;
    // Joined before the window's members go; the window cannot close while it runs.
    std::jthread removal_;
};
