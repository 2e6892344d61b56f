#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

// Expects every file and folder below `source` below `target` too, files with the same bytes
// and the same last-write time (gtest failures name the path that differs).
void ExpectSameTree(const std::wstring& source, const std::wstring& target);

// What a user would notice of a file: its bytes, its last-write time and its attributes.
struct ItemState {
    std::string bytes;
    unsigned long long written = 0;
    unsigned long attributes = 0;
    bool operator==(const ItemState&) const = default;
};

// Every file and folder below `folder` by its path relative to it; folders end in a backslash
// and carry no state.
// For test failures: the bytes, the time and the attributes in hexadecimal.
void PrintTo(const ItemState& state, std::ostream* out);

std::map<std::wstring, ItemState> SnapshotTree(const std::wstring& folder);

// Expects no staging or backup folder beside `install` (nothing under a transaction folder's name
// there) and no journal for it among the installer's records.
void ExpectNoTransactionLeft(const std::wstring& install);

// Everything beside `install` under a transaction folder's name, as full paths.
std::vector<std::wstring> TransactionLeftovers(const std::wstring& install);

// Where the installer keeps the journal of an install into `install` (the folder is made when it
// is missing).
std::wstring JournalPathFor(const std::wstring& install);

// The install records an install wrote under its run's own name among the installer's records and
// never put in place.
std::vector<std::wstring> StagedInstallRecordsLeft();
