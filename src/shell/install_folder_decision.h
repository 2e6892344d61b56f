#pragma once

#include <string>

#include "base/path.h"
#include "params/install_folder_rules.h"

// Where an install folder came from, in the order the sources are taken.
enum class InstallFolderSource { CommandLine, ProductKey, UserDataFile, Default };

// The run's install folder, decided once at start-up and handed down as a value.
struct InstallFolderDecision {
    InstallFolderSource source = InstallFolderSource::Default;
    // Accepted: the folder as the file system names it, the one to install into. Refused: the
    // folder as its source gave it.
    Path folder;
    InstallFolderVerdict verdict = InstallFolderVerdict::Accepted;

    bool accepted() const { return verdict == InstallFolderVerdict::Accepted; }
};

// Decides the install folder from the first source that applies, each candidate checked by the
// install folder rules on disk:
// 1. the product folder below `commandLineParent` (the silent run's "/dir"), when one is given;
//    its verdict stands, refused or not, since the caller asked for that folder and no other;
// 2. the folder the product key records (written by administrators only);
// 3. the folder the user data file records;
// 4. the default below Program Files, whose verdict stands too.
// A recorded folder that no longer exists or that the rules refuse is not used: the log says
// why, and the next source is taken. Nothing is created or changed.
InstallFolderDecision DecideInstallFolder(const std::wstring& commandLineParent);

// "the install folder <folder> from <source> is refused: <reason>", in English on one line.
std::wstring RefusalText(const InstallFolderDecision& decision);
