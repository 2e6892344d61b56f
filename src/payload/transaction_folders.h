#pragma once

#include <string>
#include <string_view>

// Where an install keeps what it stages and what it replaces: two folders of its own run beside the
// install folder, on the same volume (so moving in and out are renames), named after the install
// folder and the run, so that no name is ever used twice. Its journal is kept elsewhere, among the
// installer's records, under a name derived from the install folder.
struct TransactionFolders {
    std::wstring install;  // without a trailing separator
    std::wstring staging;
    std::wstring backup;
};

// The places for `installFolder` (a trailing separator is dropped) in the run named `runName`. An
// install folder with no parent (a drive root) has none: every member is then empty.
TransactionFolders TransactionFoldersFor(std::wstring installFolder, std::wstring_view runName);

// What every transaction folder of `installFolder` begins with, beside it: "<parent>\.<name>.~".
// Empty for a folder with no parent.
std::wstring TransactionNamePrefix(std::wstring installFolder);

// The journal's file name among the installer's records for the install folder whose identity (its
// one canonical spelling) is `folderIdentity`: a hash of it, so any path fits.
std::wstring JournalFileName(std::wstring_view folderIdentity);

// The file name pattern of every journal among the installer's records.
inline constexpr std::wstring_view kJournalFilePattern = L"install-*.journal";
