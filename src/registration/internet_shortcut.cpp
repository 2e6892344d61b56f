#include "registration/internet_shortcut.h"

#include <windows.h>

#include <array>

#include "system/file_replacement_write.h"

namespace {
struct ShortcutKey {
    const wchar_t* name;
    const std::wstring& value;
};
}  // namespace

bool WriteInternetShortcut(const std::wstring& filePath, const std::wstring& url, const std::wstring& iconFile) {
    const std::wstring zero = L"0";
    const std::array<ShortcutKey, 5> keys = {{
        {L"URL", url},
        {L"IconFile", iconFile},
        {L"HotKey", zero},
        {L"IDList", zero},
        {L"IconIndex", zero},
    }};
    // Written whole into a new file that then takes the name: never through a second name of
    // someone else's file planted in its place.
    return RewriteByNewName(filePath, [&keys](const std::wstring& fresh) {
        bool allWritten = true;
        for (const ShortcutKey& key : keys) {
            if (!WritePrivateProfileStringW(L"InternetShortcut", key.name, key.value.c_str(), fresh.c_str())) {
                allWritten = false;
            }
        }
        return allWritten;
    });
}
