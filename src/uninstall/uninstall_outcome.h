#pragma once

#include <string>
#include <vector>

#include "frame/exit_code.h"

// How a removal ended; the program turns it into its exit code and its last page.
enum class UninstallEnd { Removed, RemovedAtRestart, Cancelled, Failed, NotInstalled };

// Why a removal did not remove the product: what the end page says, in the user's language. The
// reason's details (which file, which key, the system's words) are kept in English for the log.
// Kinds are appended, never renumbered.
enum class UninstallFailure : int {
    None = 0,
    NoInstallRecord = 1,     // nothing to remove
    RecordDamaged = 2,       // the install record cannot be trusted
    FolderRefused = 3,       // the recorded install folder is no folder the rules allow
    FileHeld = 4,            // a program holds a file of the product
    ChangeFailed = 5,        // a change could not be made, recorded or undone
    NotStarted = 6,          // no thread for the removal
};

struct UninstallOutcome {
    UninstallEnd end = UninstallEnd::Failed;
    std::wstring reason;                 // why it failed or was refused (Failed, NotInstalled), in English
    std::vector<std::wstring> kept;      // files and folders left because the install did not make them
    std::vector<std::wstring> heldBy;    // for RemovedAtRestart / Failed: "<file> (<program>)"
    UninstallFailure failure = UninstallFailure::None;
};

// The code the uninstaller exits with after a removal that ended so.
constexpr ExitCode ExitCodeFor(UninstallEnd end) {
    switch (end) {
        case UninstallEnd::Removed:
            return ExitCode::Success;
        case UninstallEnd::RemovedAtRestart:
            return ExitCode::RestartRequired;
        case UninstallEnd::Cancelled:
            return ExitCode::UserCancelled;
        case UninstallEnd::NotInstalled:
            return ExitCode::ProductNotInstalled;
        case UninstallEnd::Failed:
            break;
    }
    return ExitCode::InstallFailed;
}
