#include "wizard/running_wizard.h"

#include <windows.h>

namespace {

constexpr wchar_t kAlreadyRunningText[] = L"安装程序已在运行，请等待当前安装完成后再试。";
constexpr wchar_t kAlreadyRunningCaption[] = L"安装向导";

}  // namespace

void ReportInstallAlreadyRunning() {
    MessageBoxW(nullptr, kAlreadyRunningText, kAlreadyRunningCaption, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    // Looked up after the box is closed: the running wizard may have ended meanwhile. Having just
    // taken the user's click, this process may hand the foreground on.
    const HWND running = FindWindowW(kWizardWindowClass, nullptr);
    if (running == nullptr) return;
    if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    SetForegroundWindow(running);
}
