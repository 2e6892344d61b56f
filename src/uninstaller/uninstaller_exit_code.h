#pragma once

#include "uninstall/uninstall_outcome.h"

// What Unstall.exe tells its caller: the codes deployment tools know from Windows Installer.
// Values are appended, never renumbered.
enum class UninstallerExitCode : int {
    // The product is gone.
    Removed = 0,
    // The user chose not to uninstall, or cancelled the removal; everything is as it was.
    Cancelled = 1602,
    // The removal failed and everything was put back, or the uninstaller could not run at all.
    Failed = 1603,
    // There is nothing to remove: no install of the product is recorded.
    NotInstalled = 1605,
    // Another install or uninstall of the product is running; nothing was touched.
    AnotherRunning = 1618,
    // The product is gone but for files programs held, which go at the next restart.
    RestartRequired = 3010,
};

constexpr UninstallerExitCode ExitCodeFor(UninstallEnd end) {
    switch (end) {
        case UninstallEnd::Removed:
            return UninstallerExitCode::Removed;
        case UninstallEnd::RemovedAtRestart:
            return UninstallerExitCode::RestartRequired;
        case UninstallEnd::Cancelled:
            return UninstallerExitCode::Cancelled;
        case UninstallEnd::NotInstalled:
            return UninstallerExitCode::NotInstalled;
        case UninstallEnd::Failed:
            break;
    }
    return UninstallerExitCode::Failed;
}
