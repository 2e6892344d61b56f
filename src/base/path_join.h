#pragma once

#include <string>

// Joins two path pieces the one way every product path is built: forward slashes in `right`
// become backslashes, and exactly one backslash separates the pieces unless `left` already ends
// in a separator or a drive colon, or `right` starts with a separator.
std::wstring JoinPath(const std::wstring& left, const std::wstring& right);
