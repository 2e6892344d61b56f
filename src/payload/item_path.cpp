#include "payload/item_path.h"

#include <array>

namespace {

// What the archive library hands back for a backslash stored inside a name.
constexpr wchar_t kStoredBackslash = 0xF05C;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == kStoredBackslash; }

// Characters the file system refuses or gives a meaning of its own: ':' opens an alternate
// stream or names a drive; '?' and '*' are wildcards; '<', '>', '"' and '|' are reserved.
bool IsForbiddenInName(wchar_t c) {
    return c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|';
}

std::wstring ToUpperAscii(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return upper;
}

// CON, NUL, COM1 … name devices in every folder, whatever extension follows them ("nul.txt"),
// and so do the superscript-digit forms COM¹ … LPT³.
bool IsDeviceName(std::wstring_view component) {
    std::wstring_view stem = component.substr(0, component.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    const std::wstring upper = ToUpperAscii(stem);
    static constexpr std::array<std::wstring_view, 6> kPlainDevices = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$",
                                                                       L"CONOUT$"};
    for (const std::wstring_view device : kPlainDevices) {
        if (upper == device) return true;
    }
    if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
        const wchar_t digit = upper[3];
        return (digit >= L'0' && digit <= L'9') || digit == 0x00B9 || digit == 0x00B2 || digit == 0x00B3;
    }
    return false;
}

bool IsSafeComponent(std::wstring_view component) {
    if (component.empty()) return false;  // doubled separators, or a leading one (a root)
    // Windows drops trailing dots and spaces, so ". ." or ".. " would become "." or "..".
    if (component.back() == L'.' || component.back() == L' ') return false;
    for (const wchar_t c : component) {
        if (IsForbiddenInName(c)) return false;
    }
    return !IsDeviceName(component);
}

}  // namespace

std::optional<std::wstring> TryMakeSafeItemPath(std::wstring_view itemPath) {
    // A folder item may carry one trailing separator; it names the same folder.
    if (itemPath.size() > 1 && IsSeparator(itemPath.back())) itemPath.remove_suffix(1);
    std::wstring safe;
    safe.reserve(itemPath.size());
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < itemPath.size() && !IsSeparator(itemPath[end])) ++end;
        const std::wstring_view component = itemPath.substr(start, end - start);
        if (!IsSafeComponent(component)) return std::nullopt;
        if (!safe.empty()) safe += L'\\';
        safe += component;
        if (end == itemPath.size()) break;
        start = end + 1;
    }
    return safe;
}
