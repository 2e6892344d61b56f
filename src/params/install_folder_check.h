#pragma once

#include <optional>
#include <string>

#include "params/install_folder_rules.h"

// The one check every install folder passes, wherever it came from (the command line, an earlier
// install's records, the default, the wizard's field or browser): the rules applied to the folder
// and the system's folders as the file system names them, so no spelling of a path dodges them.
struct CheckedInstallFolder {
    InstallFolderVerdict verdict = InstallFolderVerdict::Unresolvable;
    // Accepted: the folder as the file system names it, which is the folder to install into.
    // Refused: the candidate as it was given.
    std::wstring folder;
    // The folder exists now (as a folder or anything else).
    bool exists = false;
};

// Checks `candidate` on disk. `productFolder` is the folder the installer's administrators-only
// install record names, when there is one: the only existing folder holding files that counts as
// the product's (a file in a folder, the version file included, is something anyone could have
// put there). Reads only: nothing is created, opened for writing or changed.
CheckedInstallFolder CheckInstallFolderOnDisk(const std::wstring& candidate,
                                              const std::optional<std::wstring>& productFolder);
