/*
 * Snapshots, deletes and inspects registry keys and values for a removal without passing through a
 * registry link. SnapshotKeyTree turns a key tree into journal records with parents before
 * children and each key's values right after its own Key record, so replaying them in order
 * rebuilds the tree. DeleteKeyTree removes a tree children first, each key by its handle. Keys are
 * reached through OpenKeyNoFollow or opened with REG_OPTION_OPEN_LINK, and ViewOf chooses the view
 * for each hive.
 */
#include "uninstall/registry_tree.h"

#include <windows.h>

#include <utility>

#include "base/unique_resource.h"
#include "system/install_log.h"
#include "system/registry_no_follow.h"
#include "uninstall/registry_hive.h"

namespace {

// Each key on the way opened as itself: a registry link stops the work there, never followed,
// never deleted through (the log names it).
UniqueRegistryKey OpenKey(RecordedHive hive, const std::wstring& key, REGSAM access) {
    NoFollowKey opened = OpenKeyNoFollow(RootOf(hive), key, access, ViewOf(hive));
    // Only the log records that a link was met; the caller receives just the key handle.
    if (opened.link) InstallLog::Get().Line(L"a registry link stands at or above " + key + L": left untouched");
    return std::move(opened.key);
}

bool KeyIsMissing(RecordedHive hive, const std::wstring& key) {
    const NoFollowKey opened = OpenKeyNoFollow(RootOf(hive), key, KEY_READ, ViewOf(hive));
    // The key counts as missing only when nothing was opened, no link stands in the way and the
    // error is ERROR_FILE_NOT_FOUND. A denied or otherwise failed open counts as present, so a
    // snapshot fails and a delete reports false rather than treating the key as gone.
    return !opened.key && !opened.link && GetLastError() == ERROR_FILE_NOT_FOUND;
}

// The key's access list, self-relative; empty when it cannot be read.
std::vector<std::uint8_t> AccessListOf(HKEY key) {
    // Starts at 256 bytes and grows to the size RegGetKeySecurity asks for.
    std::vector<std::uint8_t> descriptor(256);
    for (;;) {
        DWORD size = static_cast<DWORD>(descriptor.size());
        const LSTATUS status = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size);
        if (status == ERROR_SUCCESS) {
            descriptor.resize(size);
            return descriptor;
        }
        // Giving up when the reported size did not grow stops the loop from repeating the same
        // failing call; an empty list makes a restore leave the default access of the key it
        // makes.
        if (status != ERROR_INSUFFICIENT_BUFFER || size <= descriptor.size()) return {};
        descriptor.assign(size, 0);
    }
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
    // The longest length reported excludes the terminating null, hence one more character.
    std::wstring buffer(longest + 1, L'\0');
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LSTATUS found = values ? RegEnumValueW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
                                     : RegEnumKeyExW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS) return names;
        // A name longer than the query reported doubles the buffer and retries the same index: the
        // decrement plus the loop's increment repeat it, and at index 0 the unsigned wrap comes
        // back to 0.
        if (found == ERROR_MORE_DATA) {
            buffer.resize(buffer.size() * 2);
            --index;
            continue;
        }
        if (found != ERROR_SUCCESS) return std::nullopt;
        // The returned length excludes the null, so the name is taken without it.
        names.emplace_back(buffer.data(), length);
    }
}

// Deletes the key open at `key` (as itself, with DELETE access) and every key below it, each
// below opened as itself: false, leaving the rest, at a link or a key that cannot be deleted.
bool DeleteOpenedTree(HKEY key, REGSAM view) {
    const std::optional<std::vector<std::wstring>> subkeys = Names(key, false);
    if (!subkeys) return false;
    for (const std::wstring& name : *subkeys) {
        HKEY child = nullptr;
        // REG_OPTION_OPEN_LINK opens a link subkey as the link itself, so IsRegistryLink can see
        // it instead of getting a handle to its target.
        if (RegOpenKeyExW(key, name.c_str(), REG_OPTION_OPEN_LINK,
                          KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | DELETE | view, &child) != ERROR_SUCCESS) {
            return false;
        }
        const UniqueRegistryKey opened(child);
        if (IsRegistryLink(opened.get())) {
            InstallLog::Get().Line(L"a registry link stands below a key being removed: " + name + L"; left untouched");
            return false;
        }
        // Children go before their parent, because RegDeleteKeyExW cannot delete a key that still
        // has subkeys; a failure stops here, and siblings already deleted stay deleted.
        if (!DeleteOpenedTree(opened.get(), view)) return false;
    }
    // The key itself, by this handle: never by its name, which could have been swapped meanwhile.
    return RegDeleteKeyExW(key, L"", view, 0) == ERROR_SUCCESS;
}

std::optional<RemovalRecord> ReadValue(HKEY key, RecordedHive hive, const std::wstring& path, const std::wstring& name) {
    RemovalRecord record{RemovalAction::Value, path, hive, name};
    // The buffer starts at 256 bytes. On ERROR_MORE_DATA it grows to the reported size, or doubles
    // when that is no larger. Example: a 1000-byte value reports 1000, so the second call uses
    // 1000 bytes.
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
        // Trimmed to the bytes the call returned.
        record.data.resize(got);
        return record;
    }
}

bool SnapshotInto(RecordedHive hive, const std::wstring& path, std::vector<RemovalRecord>& records) {
    const UniqueRegistryKey key = OpenKey(hive, path, KEY_READ);
    if (!key) return false;
    // The Key record goes in before the values and subkeys, so a replay makes each key before
    // writing into it or making keys below it.
    RemovalRecord keyRecord{RemovalAction::Key, path, hive};
    // An access list that cannot be read is kept empty; the snapshot still goes on.
    keyRecord.data = AccessListOf(key.get());
    records.push_back(std::move(keyRecord));
    const std::optional<std::vector<std::wstring>> values = Names(key.get(), true);
    const std::optional<std::vector<std::wstring>> subkeys = Names(key.get(), false);
    // Any unreadable listing, value or subkey fails the whole snapshot, so a removal never deletes
    // a tree it could not record whole.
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
    // A missing key gives an empty but successful snapshot: nothing to delete and nothing to put
    // back.
    if (KeyIsMissing(hive, key)) return records;
    // Records gathered before a failure are dropped with the vector.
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
    // Whole wide characters only: an odd trailing byte is dropped, so 7 bytes give 3 characters.
    // REG_EXPAND_SZ passes too and stays unexpanded.
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::copy(value.data.begin(), value.data.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(wchar_t)),
              reinterpret_cast<std::uint8_t*>(text.data()));
    // A stored string usually carries its terminating null; cutting at the first null drops it and
    // anything after it.
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

bool DeleteKeyTree(RecordedHive hive, const std::wstring& key) {
    // The key itself is opened with DELETE so that DeleteOpenedTree can delete it by handle after
    // its subkeys.
    const UniqueRegistryKey opened = OpenKey(hive, key, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | DELETE);
    // When the key could not be opened, the result is success only if the key is truly absent; a
    // link at the key or a denied open gives false.
    if (!opened) return KeyIsMissing(hive, key);
    return DeleteOpenedTree(opened.get(), ViewOf(hive));
}

bool DeleteValue(RecordedHive hive, const std::wstring& key, const std::wstring& name) {
    const UniqueRegistryKey opened = OpenKey(hive, key, KEY_SET_VALUE);
    if (!opened) return true;
    const LSTATUS status = RegDeleteValueW(opened.get(), name.c_str());
    // A value that is already gone counts as deleted.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}
