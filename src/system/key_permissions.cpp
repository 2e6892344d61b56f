#include "system/key_permissions.h"

#include <optional>
#include <vector>

#include "base/unique_resource.h"
#include "system/everyone_access.h"
#include "system/registry_no_follow.h"
#include "system/security_ids.h"

namespace {

// What the walk needs of a key besides its access list: its values (to tell a link) and its
// subkeys' names.
constexpr REGSAM kWalkRights = READ_CONTROL | WRITE_DAC | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
constexpr REGSAM kAccessListRights = READ_CONTROL | WRITE_DAC;

// The key object itself: a registry link is opened as the link, never as the key it names.
UniqueRegistryKey OpenKeyItself(HKEY parent, const std::wstring& subKeyPath, REGSAM rights) {
    UniqueRegistryKey key;
    const LONG result = RegOpenKeyExW(parent, subKeyPath.c_str(), REG_OPTION_OPEN_LINK, rights, key.put());
    if (result != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(result));
    return key;
}

std::optional<std::vector<BYTE>> ReadKeyAccessDescriptor(HKEY key) {
    std::vector<BYTE> descriptor(256);
    for (;;) {
        DWORD size = static_cast<DWORD>(descriptor.size());
        const LONG result = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size);
        if (result == ERROR_SUCCESS) return descriptor;
        if (result != ERROR_INSUFFICIENT_BUFFER || size <= descriptor.size()) return std::nullopt;
        descriptor.assign(size, 0);
    }
}

// What the product's programs, run by interactive users, do with its keys: read and set values.
// Not making subkeys or links, nor changing the list: a link made there could name any key of the
// machine for the elevated installer and uninstaller to act on.
constexpr REGSAM kInteractiveRights = KEY_READ | KEY_SET_VALUE;

// Adds interactive users' reading and setting of values to the key's own list, for this key only
// (each key below gets its own entry from the walk, and a key made later gets none).
bool AddInteractiveEntry(HKEY key, const SecurityId& interactive) {
    std::optional<std::vector<BYTE>> old = ReadKeyAccessDescriptor(key);
    if (!old) return false;
    std::vector<BYTE> widened = DescriptorWithAllowedEntry(old->data(), {interactive, kInteractiveRights, 0});
    if (widened.empty()) return false;
    return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, widened.data()) == ERROR_SUCCESS;
}

// Widens the key and the keys below it. A key that cannot be handled is left and the walk goes
// on with its siblings, so one bad key does not keep the rest closed; false when any was left.
bool GrantKeyAccess(HKEY parent, const std::wstring& subKeyPath, const SecurityId& interactive) {
    UniqueRegistryKey key = OpenKeyItself(parent, subKeyPath, kWalkRights);
    if (!key && GetLastError() == ERROR_ACCESS_DENIED) {
        // A key that shuts us out of its values still lets its owner change its access list; once
        // widened it opens. Should it turn out to be a link, only the link object changed.
        const UniqueRegistryKey listOnly = OpenKeyItself(parent, subKeyPath, kAccessListRights);
        if (!listOnly || !AddInteractiveEntry(listOnly.get(), interactive)) return false;
        key = OpenKeyItself(parent, subKeyPath, kWalkRights);
    }
    if (!key) return false;
    // A link would carry the widening to whatever key it names: refused, and never entered.
    if (IsRegistryLink(key.get())) return false;
    bool allHandled = AddInteractiveEntry(key.get(), interactive);
    // Key names are at most 255 characters.
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(std::size(name));
        const LONG result = RegEnumKeyExW(key.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return allHandled;
        if (result != ERROR_SUCCESS) return false;
        allHandled = GrantKeyAccess(key.get(), std::wstring(name, nameLength), interactive) && allHandled;
    }
}

}  // namespace

bool GrantKeyAccessRecursive(HKEY rootKey, const std::wstring& subKeyPath) {
    return GrantKeyAccess(rootKey, subKeyPath, InteractiveUsersSid());
}
