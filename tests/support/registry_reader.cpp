/*
 * Reads and deletes keys and values under HKEY_LOCAL_MACHINE through a chosen registry view, each
 * call opening its own key with that view's WOW64 flag. Missing keys, missing values and wrong
 * types come back as an empty optional rather than an error.
 */
#include "support/registry_reader.h"

#include <vector>

#include "base/unique_resource.h"

namespace {

REGSAM ViewFlag(RegistryView view) { return view == RegistryView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

UniqueRegistryKey OpenForReading(RegistryView view, const std::wstring& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ | ViewFlag(view), &key) != ERROR_SUCCESS) {
        return UniqueRegistryKey();
    }
    return UniqueRegistryKey(key);
}

}  // namespace

std::optional<std::wstring> ReadMachineString(RegistryView view, const std::wstring& keyPath, const wchar_t* name) {
    const UniqueRegistryKey key = OpenForReading(view, keyPath);
    if (!key) return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ) {
        return std::nullopt;
    }
    // One wide character more than the value's bytes, so the buffer ends in a null even when the
    // stored text has none; "abc" stored with its null is 8 bytes, read as 4 characters, then
    // trimmed to "abc".
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(data.data(), bytes / sizeof(wchar_t));
    // The value is stored with its terminating null; the text ends before it.
    if (!value.empty() && value.back() == L'\0') value.pop_back();
    return value;
}

bool MachineKeyExists(RegistryView view, const std::wstring& keyPath) { return OpenForReading(view, keyPath).valid(); }

void DeleteMachineKeyTree(RegistryView view, const std::wstring& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), &key) != ERROR_SUCCESS) {
        return;
    }
    // Clears the subkeys and values but leaves the key itself, which is closed before
    // RegDeleteKeyExW removes it in the same view.
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), ViewFlag(view), 0);
}

std::optional<unsigned long> ReadMachineValueSize(RegistryView view, const std::wstring& keyPath, const wchar_t* name) {
    const UniqueRegistryKey key = OpenForReading(view, keyPath);
    DWORD bytes = 0;
    // Any value type counts; only the size is asked for.
    if (!key || RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<unsigned long> ReadMachineDword(RegistryView view, const std::wstring& keyPath, const wchar_t* name) {
    const UniqueRegistryKey key = OpenForReading(view, keyPath);
    DWORD type = 0;
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    // A value larger than four bytes fails the read, and one of fewer bytes fails the size check.
    if (!key || RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) != ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof(value)) {
        return std::nullopt;
    }
    return value;
}
