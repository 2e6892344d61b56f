/*
 * Builds a comparison key for a folder path. The path is made absolute and plain, resolved through
 * TryResolveFinalPath where that works, and stripped of trailing separators. It is then
 * upper-cased with the invariant locale.
 */
#include "system/folder_identity.h"

#include <windows.h>

#include <optional>

#include "system/final_path.h"
#include "system/long_path.h"

namespace {

std::wstring UpperCase(const std::wstring& text) {
    if (text.empty()) return text;
    std::wstring upper(text.size(), L'\0');
    const int length = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                                    upper.data(), static_cast<int>(upper.size()));
    // When the mapping fails or changes the length, the text is returned unchanged.
    return length == static_cast<int>(text.size()) ? upper : text;
}

}  // namespace

std::wstring FolderIdentity(const std::wstring& folder) {
    std::wstring path = PlainPath(FullPath(PlainPath(folder)));
    if (path.empty()) return {};
    // The nearest part that exists, named as the system names it; the missing rest kept as given.
    if (const std::optional<std::wstring> resolved = TryResolveFinalPath(path)) path = *resolved;
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return UpperCase(path);
}
