#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/unique_resource.h"

// Walks the entries of one folder that match a wildcard pattern, one entry at a time.
//
// The system's answers run one entry ahead: BeginSearch finds the first entry, and each
// NextEntry makes the entry found last the current one before asking for another. So:
//
//     CFileFindEx find;
//     for (bool more = find.BeginSearch(pattern); more;) {
//         more = find.NextEntry();
//         ... use the current entry ...
//     }
//
// visits every entry once, "." and ".." among them, the last one after the NextEntry that
// returned false.
class CFileFindEx {
public:
    // Starts a search for `pattern` (empty means "*.*"), ending any search still open. Patterns
    // may be long paths with the \\?\ prefix. False, with the last error set, when no entry
    // matches or the pattern cannot be searched; a pattern longer than the system accepts at all
    // fails with ERROR_BAD_ARGUMENTS without touching the file system.
    bool BeginSearch(std::wstring_view pattern);
    // Makes the entry found last the current one and looks for another; false when none is
    // left (the current entry is then the last one) or no search is open.
    bool NextEntry();
    void EndSearch();

    // The current entry; empty, false or nothing when there is none.
    std::wstring EntryName() const;
    // The root folder, a separator when it lacks one, and the entry's name.
    std::wstring EntryPath() const;
    // The entry's name without its last extension: report.final.txt gives report.final.
    std::wstring EntryTitle() const;
    // "file://" followed by EntryPath().
    std::wstring EntryUrl() const;
    bool EntryHasAttributes(DWORD mask) const;
    // True for an entry that stands for another name: a symbolic link, a junction, a mount point.
    bool IsLinkEntry() const;
    // True for the folder entries "." and ".." that stand for the folder itself and its parent.
    bool IsDotEntry() const;

    // The folder being searched, as a full path ending in a separator; empty with no search open.
    const std::wstring& RootFolder() const { return root_; }

private:
    WIN32_FIND_DATAW current_{};
    WIN32_FIND_DATAW next_{};
    bool hasCurrent_ = false;
    UniqueFindHandle search_;
    std::wstring root_;
};
