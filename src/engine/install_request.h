#pragma once

#include <string>

#include "base/path.h"
#include "params/install_params.h"

// Everything one install is asked to do, decided by the program's shell (and the wizard's pages)
// before it starts and handed to the engine whole: nothing below the shell looks anything up.
struct InstallRequest {
    // The accepted install folder as the file system names it: the one value every step names it by.
    Path folder;
    ShortcutChoices shortcuts;
    bool silent = false;
    // Where the install log goes; empty for the temporary folder.
    std::wstring logFile;
    // The channel this copy belongs to, as plain text; enciphered only where it is stored.
    std::wstring channelId;
    // The installing user's data file, which the program writes once the install has ended.
    std::wstring userDataFile;
};
