#pragma once

#include <string>

// Where an install keeps what it stages, what it replaces and its journal: beside the install
// folder, on the same volume (so moving in and out are renames), named after the install
// folder's own name so that the next run into the same folder finds them.
struct TransactionFolders {
    std::wstring install;  // without a trailing separator
    std::wstring staging;
    std::wstring backup;
    std::wstring journal;  // a file
};

// The places for `installFolder` (a trailing separator is dropped). An install folder with no
// parent (a drive root) has none: every member is then empty.
TransactionFolders TransactionFoldersFor(std::wstring installFolder);
