#include "frame/command_line.h"

#include <algorithm>

// Apart from the splitting, which asks the system: option names are compared by plain text work.

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameFolded(wchar_t a, wchar_t b) { return FoldAscii(a) == FoldAscii(b); }

}  // namespace

bool EqualsIgnoringAsciiCase(std::wstring_view left, std::wstring_view right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), SameFolded);
}

bool StartsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}
