#include <windows.h>

#include <string>

#include "base/unique_com.h"
#include "params/product.h"
#include "shell/application.h"
#include "shell/command_line_args.h"
#include "shell/failure_report.h"
#include "shell/help_text.h"
#include "shell/silent_install_dir.h"
#include "system/install_lock.h"
#include "toolkit/window/paint_manager.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // COM stays initialised on the main thread for the application's whole run.
    const ComApartmentScope com;
    if (!com.usable()) return static_cast<int>(ExitCode::Success);

    CommandLineArgs args;
    args.Parse();
    const LaunchOptions options = ReadLaunchOptions(args);
    if (options.showHelp) {
        const std::wstring title = std::wstring(product::kDisplayName) + L" 安装程序";
        MessageBoxW(nullptr, HelpText().c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
        return static_cast<int>(ExitCode::Success);
    }

    // One install at a time on the machine, held until the process ends. A second one touches
    // nothing: not the parameters, not the user data file, not the install folder.
    const UniqueHandle installLock = TryAcquireInstallLock();
    if (!installLock) return static_cast<int>(RefuseBesideRunningInstall(options.silent, options.logFile));

    // The wizard's toolkit loads its window classes and resources through the program's module.
    if (!options.silent) SkinUI::CPaintManagerUI::SetInstance(instance);

    CNuvestraApp* app = GetApp();
    app->Init(options.silent, options.logFile);
    if (options.silent) ApplySilentInstallDir(options.silentParentFolder);
    return static_cast<int>(app->Run());
}
