#include <windows.h>

#include <optional>
#include <string>

#include "base/unique_com.h"
#include "params/product.h"
#include "shell/application.h"
#include "shell/command_line_args.h"
#include "shell/failure_report.h"
#include "shell/help_text.h"
#include "shell/install_folder_decision.h"
#include "system/install_lock.h"
#include "toolkit/archive/skin_resources.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CommandLineArgs args;
    args.Parse();
    const LaunchOptions options = ReadLaunchOptions(args);
    // The wizard keeps COM initialised on the main thread for its whole run. A silent run's main
    // thread only waits for the install: an apartment there would bring up the window system for
    // nothing.
    std::optional<ComApartmentScope> com;
    if (!options.silent) {
        com.emplace();
        if (!com->usable()) return static_cast<int>(ExitCode::Success);
    }
    if (options.showHelp) {
        const std::wstring title = std::wstring(product::kDisplayName) + L" 安装程序";
        MessageBoxW(nullptr, HelpText().c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
        return static_cast<int>(ExitCode::Success);
    }

    // One install at a time on the machine, held until the process ends. A second one touches
    // nothing: not the parameters, not the user data file, not the install folder.
    const InstallLock installLock = TryAcquireInstallLock();
    if (!installLock) return static_cast<int>(RefuseBesideRunningInstall(options.silent, options.logFile));

    // The wizard's toolkit loads its window classes and resources through the program's module.
    if (!options.silent) SkinUI::SkinResources::Get().SetInstance(instance);

    InstallerApplication* app = GetApplication();
    app->Init(options);
    // Decided and checked before anything is touched; the wizard takes no "/dir".
    const InstallFolderDecision installFolder =
        DecideInstallFolder(options.silent ? options.silentParentFolder : std::wstring());
    if (options.silent && !installFolder.accepted()) return static_cast<int>(RefuseInstallFolder(installFolder));
    return static_cast<int>(app->Run(installFolder));
}
