#pragma once

#include <optional>
#include <string>
#include <string_view>

// Archive item names become paths below the install folder only through this check. A name that
// could reach anywhere else — an absolute path, a drive or UNC root, a ".." component, a device
// name, an alternate data stream — has no safe form and yields nothing.
//
// Forward slashes and the archive library's stand-in for a stored backslash (U+F05C) both count
// as folder separators: an archive made elsewhere may use either, and Windows would read both as
// one. The safe form uses backslashes only.
std::optional<std::wstring> TryMakeSafeItemPath(std::wstring_view itemPath);
