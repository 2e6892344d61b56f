#pragma once

#include <string>
#include <vector>

// How a removal ended; the program turns it into its exit code and its last page.
enum class UninstallEnd { Removed, RemovedAtRestart, Cancelled, Failed, NotInstalled };

struct UninstallOutcome {
    UninstallEnd end = UninstallEnd::Failed;
    std::wstring reason;                 // why it failed or was refused (Failed, NotInstalled)
    std::vector<std::wstring> kept;      // files and folders left because the install did not make them
    std::vector<std::wstring> heldBy;    // for RemovedAtRestart / Failed: "<file> (<program>)"
};
