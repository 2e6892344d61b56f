#pragma once

#include "engine/install_failure.h"

// What setup.exe tells its caller. Values are appended, never renumbered.
enum class ExitCode : int {
    Success = 0,
    // The wizard could not load a window layout.
    LayoutLoadFailed = 1,
    // The user cancelled the install in the wizard; what it had done was undone.
    UserCancelled = 1602,
    // A silent install that did not complete; deployment tools read 1603 as "install failed".
    InstallFailed = 1603,
    // Another install of the product was running, on this machine, by any user; nothing was touched.
    AnotherInstallRunning = 1618,
    // The command line named an install folder the rules refuse; nothing was touched. The code
    // Windows Installer gives an invalid command-line argument.
    InvalidCommandLineArgument = 1639,
};

// The code a silent install that failed for `kind` exits with: the codes deployment tools know
// for a cancel and for another install running, "install failed" for every other reason.
constexpr ExitCode ExitCodeForFailure(FailureKind kind) {
    switch (kind) {
        case FailureKind::Cancelled:
            return ExitCode::UserCancelled;
        case FailureKind::AnotherInstallRunning:
            return ExitCode::AnotherInstallRunning;
        default:
            return ExitCode::InstallFailed;
    }
}
