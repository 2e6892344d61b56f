/*
 * Compares two texts case-insensitively through CompareStringOrdinal, passing lengths so neither
 * text needs a terminator.
 */
#include "base/same_text.h"

#include <windows.h>

bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}
