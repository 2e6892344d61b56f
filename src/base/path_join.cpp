/*
 * Builds one path from two pieces, turning forward slashes in the second into backslashes.
 */
#include "base/path_join.h"

#include <algorithm>

std::wstring JoinPath(const std::wstring& left, const std::wstring& right) {
    std::wstring tail = right;
    std::replace(tail.begin(), tail.end(), L'/', L'\\');

    std::wstring joined = left;
    if (!joined.empty() && !tail.empty()) {
        const wchar_t last = joined.back();
        const wchar_t first = tail.front();
        const bool leftEndsInSeparator = last == L':' || last == L'/' || last == L'\\';
        const bool tailStartsWithSeparator = first == L'/' || first == L'\\';
        // JoinPath("C:\a", "b/c") gives C:\a\b\c; JoinPath("C:", "x") gives C:x, because the colon
        // counts as a separator.
        if (!leftEndsInSeparator && !tailStartsWithSeparator) joined += L'\\';
    }
    joined += tail;
    return joined;
}
