#include "system/folder_identity.h"

#include <windows.h>

#include "base/unique_resource.h"
#include "system/long_path.h"

namespace {

// The path the system gives an open handle (grow-and-retry), without the \\?\ prefix; empty when
// it cannot tell.
std::wstring FinalPathOf(HANDLE opened) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(opened, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return {};
        if (length < path.size()) return PlainPath(path.substr(0, length));
        path.assign(length + 1, L'\0');
    }
}

std::wstring UpperCase(const std::wstring& text) {
    if (text.empty()) return text;
    std::wstring upper(text.size(), L'\0');
    const int length = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                                    upper.data(), static_cast<int>(upper.size()));
    return length == static_cast<int>(text.size()) ? upper : text;
}

}  // namespace

std::wstring FolderIdentity(const std::wstring& folder) {
    std::wstring path = PlainPath(FullPath(PlainPath(folder)));
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    if (path.empty()) return {};
    // The nearest part that exists, named as the system names it; the missing rest kept as given.
    std::wstring rest;
    for (std::wstring existing = path;;) {
        const UniqueFileHandle opened(CreateFileW(ExtendedLengthPath(existing).c_str(), 0,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        std::wstring named = opened ? FinalPathOf(opened.get()) : std::wstring();
        if (!named.empty()) {
            if (named.back() == L'\\' && !rest.empty()) named.pop_back();  // a drive's root
            path = named + rest;
            break;
        }
        const std::size_t separator = existing.find_last_of(L"\\/");
        if (separator == std::wstring::npos || separator < 3) break;
        rest = existing.substr(separator) + rest;
        existing.resize(separator);
    }
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return UpperCase(path);
}
