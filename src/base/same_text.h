#pragma once

#include <string_view>

// True when `a` and `b` are the same text without regard to letter case, as the file system and
// the registry compare names (ordinal, each character's case folded by the system's table).
bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b);
