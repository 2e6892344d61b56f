#pragma once

#include <map>
#include <ostream>
#include <string>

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

// Expects none of an install's staging, backup or journal beside `install`.
void ExpectNoTransactionLeft(const std::wstring& install);
