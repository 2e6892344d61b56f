#include <windows.h>

#include "base/unique_com.h"
#include "shell/application.h"
#include "shell/command_line_args.h"
#include "shell/silent_install_dir.h"
#include "system/install_lock.h"
#include "toolkit/window/paint_manager.h"
#include "wizard/running_wizard.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // COM stays initialised on the main thread for the application's whole run.
    const ComApartmentScope com;
    if (!com.usable()) return static_cast<int>(ExitCode::Success);

    CommandLineArgs args;
    args.Parse();
    const LaunchOptions options = ReadLaunchOptions(args);

    // One install at a time on the machine, held until the process ends. A second one touches
    // nothing: not the parameters, not the user data file, not the install folder.
    const UniqueHandle installLock = TryAcquireInstallLock();
    if (!installLock) {
        if (!options.silent) ReportInstallAlreadyRunning();
        return static_cast<int>(ExitCode::AnotherInstallRunning);
    }

    // The wizard's toolkit loads its window classes and resources through the program's module.
    if (!options.silent) SkinUI::CPaintManagerUI::SetInstance(instance);

    CNuvestraApp* app = GetApp();
    app->Init(options.silent);
    if (options.silent) ApplySilentInstallDir(options.silentParentFolder);
    return static_cast<int>(app->Run());
}
