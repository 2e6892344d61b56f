#pragma once

#include <cstddef>
#include <string>

// The absolute form of `path` as the system resolves it (read with grow-and-retry); empty when
// the system cannot form it.
std::wstring FullPath(const std::wstring& path);

// The extended-length form (\\?\C:\… or \\?\UNC\server\share\…) of an absolute path, so the
// file calls reach items whose paths pass MAX_PATH. A path already in that form, a relative one,
// or one the system cannot make absolute is returned as given. A trailing separator is kept.
std::wstring ExtendedLengthPath(const std::wstring& path);

// The length of an extended-length path's root with its separator: "\\?\C:\" or
// "\\?\UNC\server\share\". Its prefixes name no folder that could be created. 0 for any other path.
std::size_t ExtendedRootLength(const std::wstring& path);

// The form people read of an extended-length path: "\\?\C:\a" is "C:\a", "\\?\UNC\s\x" is
// "\\s\x". Any other path is returned as given.
std::wstring PlainPath(const std::wstring& path);
