/*
 * Splits, compares and normalizes paths as plain text, without touching the file system.
 * Comparison goes through CompareStringOrdinal with case ignored, and Path's constructor trims
 * trailing separators while its members build on the free helpers.
 */
#include "base/path.h"

#include <windows.h>

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring_view WithoutTrailingSeparators(std::wstring_view path) {
    while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
    return path;
}

std::wstring ParentOf(std::wstring_view path) {
    // Only backslashes count here, while IsSeparator also accepts forward slashes.
    const std::size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, separator));
}

std::wstring NameOf(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L'\\');
    return std::wstring(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
}

bool SameTextIgnoringCase(std::wstring_view left, std::wstring_view right) {
    if (left.size() != right.size()) return false;
    if (left.empty()) return true;
    // Lengths are passed, so neither text needs a terminating null; a path is far below INT_MAX.
    return CompareStringOrdinal(left.data(), static_cast<int>(left.size()), right.data(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

bool SamePath(std::wstring_view left, std::wstring_view right) {
    return SameTextIgnoringCase(WithoutTrailingSeparators(left), WithoutTrailingSeparators(right));
}

bool IsAtOrBelow(std::wstring_view path, std::wstring_view folder) {
    // The folder must match a prefix of path, ignoring case; an empty folder matches nothing.
    if (folder.empty() || path.size() < folder.size() || !SameTextIgnoringCase(path.substr(0, folder.size()), folder)) {
        return false;
    }
    // The match must end at a name boundary: with folder C:\a, C:\a\b is below it but C:\ab is
    // not.
    return path.size() == folder.size() || path[folder.size()] == L'\\';
}

Path::Path(std::wstring_view text) {
    std::wstring_view trimmed = WithoutTrailingSeparators(text);
    // "C:" names the drive's current folder, not its root; a root keeps its separator.
    if (trimmed.size() < text.size() && (trimmed.empty() || trimmed.back() == L':')) {
        trimmed = text.substr(0, trimmed.size() + 1);
    }
    text_ = trimmed;
}

bool Path::IsExtendedLength() const { return text_.starts_with(kExtendedPrefix); }

std::wstring Path::WithTrailingSeparator() const {
    if (text_.empty() || IsSeparator(text_.back())) return text_;
    return text_ + L'\\';
}
