/*
 * Reads text values and subkey names from keys opened for reading through OpenKeyNoFollow, so a
 * link anywhere on the path makes the read come back empty. TryReadRegistryText grows its buffer
 * until the value fits and cuts the text at its first null. For REG_EXPAND_SZ it then expands
 * environment references through ExpandEnvironmentReferences.
 */
#include "system/registry_text.h"

#include "base/unique_resource.h"
#include "system/registry_no_follow.h"

namespace {

// Registry key names are at most 255 characters.
constexpr DWORD kLongestKeyName = 256;

// Never through a link: what the installer reads from its own keys steers what it does.
UniqueRegistryKey OpenForReading(HKEY root, const std::wstring& path, REGSAM view) {
    return OpenKeyNoFollow(root, path, KEY_READ, view).key;
}

std::optional<std::wstring> ExpandEnvironmentReferences(const std::wstring& text) {
    std::wstring expanded(text.size() + 1, L'\0');
    for (;;) {
        // When the buffer is too small, the call returns the size it needs, null included; the
        // loop grows to that size and asks again, so text that expands to more than its source
        // still comes back whole. Zero means the expansion failed.
        const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
        if (length == 0) return std::nullopt;
        if (length <= expanded.size()) return std::wstring(expanded.c_str());
        expanded.assign(length, L'\0');
    }
}

}  // namespace

std::optional<std::wstring> TryReadRegistryText(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view) {
    const UniqueRegistryKey key = OpenForReading(root, path, view);
    if (!key) return std::nullopt;
    std::wstring data(MAX_PATH, L'\0');
    for (;;) {
        DWORD type = 0;
        DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS status =
            RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            // bytes now holds the size the value needs; the buffer is grown to that plus one
            // character and the query repeated, and a value that grew in between only loops again.
            data.assign(bytes / sizeof(wchar_t) + 1, L'\0');
            continue;
        }
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
        // Stored text need not end in a null, and may hold one early: the text ends at the first.
        data.resize(bytes / sizeof(wchar_t));
        const std::wstring text(data.c_str());
        return type == REG_EXPAND_SZ ? ExpandEnvironmentReferences(text) : text;
    }
}

std::vector<std::wstring> RegistrySubkeyNames(HKEY root, const std::wstring& path, REGSAM view) {
    std::vector<std::wstring> names;
    const UniqueRegistryKey key = OpenForReading(root, path, view);
    if (!key) return names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[kLongestKeyName] = {};
        DWORD length = kLongestKeyName;
        const LSTATUS status = RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        // ERROR_NO_MORE_ITEMS after the last subkey, and any other failure alike, ends the list
        // with the names gathered so far.
        if (status != ERROR_SUCCESS) return names;
        names.emplace_back(name, length);
    }
}
