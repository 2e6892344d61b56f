#pragma once

#include <map>
#include <string>
#include <vector>

// What a removal must leave as it found it, read the way any program on the machine sees it:
// every key and value of HKEY_LOCAL_MACHINE (the 64-bit view, which holds the 32-bit one below
// Wow6432Node) and HKEY_CURRENT_USER, and every file, folder and link of drive C: with its size and
// access list. Taken before an install and after its removal, the two must be equal apart from
// what `ignored` names.
struct PrefixSnapshot {
    // "HKLM\<key>", "HKLM\<key>\\<value name>" (type and data), "C:\<path>" (kind, size, access
    // list) mapped to what was seen there.
    std::map<std::wstring, std::wstring> items;
};

// Places left out, each with everything below it, compared without regard to case: logs, and
// what the system itself changes while programs run.
struct SnapshotIgnored {
    std::vector<std::wstring> prefixes;
};

PrefixSnapshot TakePrefixSnapshot(const SnapshotIgnored& ignored);

// One line per item added ("+ "), removed ("- ") or changed ("~ ") between the two, for a test
// failure that shows what was left behind.
std::vector<std::wstring> SnapshotDifferences(const PrefixSnapshot& before, const PrefixSnapshot& after);
