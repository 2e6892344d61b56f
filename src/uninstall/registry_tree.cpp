#include "uninstall/registry_tree.h"

#include <windows.h>

#include <utility>

#include "base/unique_resource.h"
#include "uninstall/registry_hive.h"

namespace {

UniqueRegistryKey OpenKey(RecordedHive hive, const std::wstring& key, REGSAM access) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(RootOf(hive), key.c_str(), 0, access | ViewOf(hive), &opened) != ERROR_SUCCESS) return {};
    return UniqueRegistryKey(opened);
}

bool KeyIsMissing(RecordedHive hive, const std::wstring& key) {
    HKEY probe = nullptr;
    const LSTATUS status = RegOpenKeyExW(RootOf(hive), key.c_str(), 0, KEY_READ | ViewOf(hive), &probe);
    const UniqueRegistryKey opened(status == ERROR_SUCCESS ? probe : nullptr);
    return status == ERROR_FILE_NOT_FOUND;
}

// The names of the subkeys (or values) of `key`, read with grow-and-retry.
std::optional<std::vector<std::wstring>> Names(HKEY key, bool values) {
    DWORD count = 0;
    DWORD longest = 0;
    const LSTATUS status = values ? RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                                     &longest, nullptr, nullptr, nullptr)
                                  : RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return std::nullopt;
    std::vector<std::wstring> names;
    std::wstring buffer(longest + 1, L'\0');
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS found = values ? RegEnumValueW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
                                     : RegEnumKeyExW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS) return names;
        if (found == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            --index;
            continue;
        }
        if (found != ERROR_SUCCESS) return std::nullopt;
        names.emplace_back(buffer.data(), length);
    }
}

std::optional<RemovalRecord> ReadValue(HKEY key, RecordedHive hive, const std::wstring& path, const std::wstring& name) {
    RemovalRecord record{RemovalAction::Value, path, hive, name};
    for (DWORD size = 256;;) {
        record.data.resize(size);
        DWORD type = 0;
        DWORD got = size;
        const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, record.data.data(), &got);
        if (status == ERROR_MORE_DATA) {
            size = got > size ? got : size * 2;
            continue;
        }
        if (status != ERROR_SUCCESS) return std::nullopt;
        record.type = type;
        record.data.resize(got);
        return record;
    }
}

bool SnapshotInto(RecordedHive hive, const std::wstring& path, std::vector<RemovalRecord>& records) {
    const UniqueRegistryKey key = OpenKey(hive, path, KEY_READ);
    if (!key) return false;
    records.push_back({RemovalAction::Key, path, hive});
    const std::optional<std::vector<std::wstring>> values = Names(key.get(), true);
    const std::optional<std::vector<std::wstring>> subkeys = Names(key.get(), false);
    if (!values || !subkeys) return false;
    for (const std::wstring& name : *values) {
        std::optional<RemovalRecord> value = ReadValue(key.get(), hive, path, name);
        if (!value) return false;
        records.push_back(std::move(*value));
    }
    for (const std::wstring& subkey : *subkeys) {
        if (!SnapshotInto(hive, path + L"\\" + subkey, records)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<RemovalRecord>> SnapshotKeyTree(RecordedHive hive, const std::wstring& key) {
    std::vector<RemovalRecord> records;
    if (KeyIsMissing(hive, key)) return records;
    if (!SnapshotInto(hive, key, records)) return std::nullopt;
    return records;
}

std::optional<RemovalRecord> SnapshotValue(RecordedHive hive, const std::wstring& key, const std::wstring& name) {
    const UniqueRegistryKey opened = OpenKey(hive, key, KEY_QUERY_VALUE);
    if (!opened) return std::nullopt;
    return ReadValue(opened.get(), hive, key, name);
}

std::optional<std::wstring> StringData(const RemovalRecord& value) {
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return std::nullopt;
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::copy(value.data.begin(), value.data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<std::uint8_t*>(text.data()));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

bool DeleteKeyTree(RecordedHive hive, const std::wstring& key) {
    const std::size_t separator = key.find_last_of(L'\\');
    const std::wstring parentPath = separator == std::wstring::npos ? std::wstring() : key.substr(0, separator);
    const std::wstring name = separator == std::wstring::npos ? key : key.substr(separator + 1);
    {
        const UniqueRegistryKey opened = OpenKey(hive, key, KEY_ALL_ACCESS);
        if (!opened) return KeyIsMissing(hive, key);
        if (RegDeleteTreeW(opened.get(), nullptr) != ERROR_SUCCESS) return false;
    }
    const UniqueRegistryKey parent = OpenKey(hive, parentPath, KEY_ALL_ACCESS);
    if (!parent) return false;
    const LSTATUS status = RegDeleteKeyExW(parent.get(), name.c_str(), ViewOf(hive), 0);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool DeleteValue(RecordedHive hive, const std::wstring& key, const std::wstring& name) {
    const UniqueRegistryKey opened = OpenKey(hive, key, KEY_SET_VALUE);
    if (!opened) return true;
    const LSTATUS status = RegDeleteValueW(opened.get(), name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
