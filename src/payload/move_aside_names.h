#pragma once

#include <string>
#include <string_view>

// The naming rules for getting a file that cannot be deleted out of the way: plain text
// arithmetic, kept apart from the file operations.

// The ".remove" name to try in round `attempt`: ".remove" first, then ".remove1", ".remove2" ...
std::wstring MoveAsideName(std::wstring_view base, int attempt);
