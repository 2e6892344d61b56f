#pragma once

#include <string>
#include <string_view>

// The naming rules for getting a file that cannot be deleted out of the way: plain text
// arithmetic, kept apart from the file operations.

// The ".remove" name to try in round `attempt`: ".remove" first, then ".remove1", ".remove2" ...
std::wstring MoveAsideName(std::wstring_view base, int attempt);

// The text after the last backslash, or after the last forward slash when there is none.
std::wstring_view FileNameOf(std::wstring_view path);

// The path up to and including its last separator (backslash first, as for FileNameOf); the
// whole path when it has none.
std::wstring_view FolderOf(std::wstring_view path);

// True when both paths start with the same drive (the text before the first backslash), compared
// without regard to case.
bool IsOnSameDrive(std::wstring_view left, std::wstring_view right);
