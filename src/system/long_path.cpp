/*
 * Converts absolute paths to and from the extended-length form and measures that form's root.
 * ExtendedLengthPath resolves a drive or UNC path through FullPath, which grows its buffer until
 * GetFullPathNameW fits, and then adds the "\\?\" or "\\?\UNC\" prefix. PlainPath strips either
 * prefix back off.
 */
#include "system/long_path.h"

#include <windows.h>

#include <vector>

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

bool IsDriveAbsolute(const std::wstring& path) {
    return path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

bool IsUnc(const std::wstring& path) {
    return path.size() > 2 && (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
}

}  // namespace

std::size_t ExtendedRootLength(const std::wstring& path) {
    if (!path.starts_with(kExtendedPrefix)) return 0;
    if (!path.starts_with(kExtendedUncPrefix)) {
        const std::size_t separator = path.find(L'\\', kExtendedPrefix.size());
        // For "\\?\C:\a\b" the first backslash after the prefix is at index 6, so the root length
        // is 7, covering "\\?\C:\". With no backslash at all, the whole path is the root.
        return separator == std::wstring::npos ? path.size() : separator + 1;
    }
    // The server and the share.
    std::size_t separator = path.find(L'\\', kExtendedUncPrefix.size());
    // Skips past the server's separator to the share's, so "\\?\UNC\s\x\y" gives a root ending
    // just after "x\".
    if (separator != std::wstring::npos) separator = path.find(L'\\', separator + 1);
    return separator == std::wstring::npos ? path.size() : separator + 1;
}

std::wstring FullPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return {};
        // On success the length excludes the terminator, so a length below the buffer size means
        // the text is complete. Otherwise the length is the size needed, and the loop retries with
        // that size.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
    if (path.starts_with(kExtendedPrefix) || path.starts_with(L"\\\\.\\")) return path;
    if (!IsDriveAbsolute(path) && !IsUnc(path)) return path;
    // The extended form is taken literally by the system: no "." or ".." steps, no forward
    // slashes. The full path resolves them first.
    const std::wstring full = FullPath(path);
    if (full.empty()) return path;
    // A UNC result "\\s\x\a" loses its two leading backslashes and becomes "\\?\UNC\s\x\a".
    if (IsUnc(full)) return std::wstring(kExtendedUncPrefix) + full.substr(2);
    return std::wstring(kExtendedPrefix) + full;
}

std::wstring PlainPath(const std::wstring& path) {
    if (path.starts_with(kExtendedUncPrefix)) return L"\\\\" + path.substr(kExtendedUncPrefix.size());
    if (path.starts_with(kExtendedPrefix)) return path.substr(kExtendedPrefix.size());
    return path;
}
