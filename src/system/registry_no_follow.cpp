/*
 * Opens or creates a registry key one name at a time, each name below the key opened before it.
 * REG_OPTION_OPEN_LINK opens a link key as itself rather than as its target. Walk splits the path
 * with KeyNames, opens each piece through OpenOneKey, and asks IsRegistryLink of every key before
 * going deeper. The first link or failure ends the walk with an empty key. OpenKeyNoFollow and
 * CreateKeyNoFollow differ only in whether missing keys are made on the way.
 */
#include "system/registry_no_follow.h"

#include <vector>

namespace {

std::vector<std::wstring> KeyNames(const std::wstring& path) {
    std::vector<std::wstring> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find(L'\\', start);
        const std::wstring name = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!name.empty()) names.push_back(name);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return names;
}

// One key below `parent`, as the key object itself; made when `create` says so.
UniqueRegistryKey OpenOneKey(HKEY parent, const std::wstring& name, REGSAM access, bool create) {
    HKEY key = nullptr;
    LSTATUS status;
    if (create) {
        status = RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE | REG_OPTION_OPEN_LINK,
                                 access, nullptr, &key, nullptr);
    } else {
        status = RegOpenKeyExW(parent, name.c_str(), REG_OPTION_OPEN_LINK, access, &key);
    }
    if (status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        // Registry calls return their error instead of setting the last error; it is copied there
        // so that callers of Walk read every cause of failure the same way.
        return {};
    }
    return UniqueRegistryKey(key);
}

NoFollowKey Walk(HKEY root, const std::wstring& path, REGSAM access, REGSAM view, bool create) {
    const std::vector<std::wstring> names = KeyNames(path);
    NoFollowKey result;
    if (names.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return result;
    }
    UniqueRegistryKey parent;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // Every key on the way is asked whether it is a link, so each is opened to read its values.
        const REGSAM rights = KEY_QUERY_VALUE | view | (last ? access : 0);
        UniqueRegistryKey key = OpenOneKey(parent ? parent.get() : root, names[i], rights, create);
        if (!key) return result;
        if (IsRegistryLink(key.get())) {
            result.link = true;
            SetLastError(ERROR_CANT_ACCESS_FILE);
            return result;
        }
        // Moving each key into parent closes the one before it, so only the current parent stays
        // open; root is only borrowed and never closed here.
        parent = std::move(key);
    }
    result.key = std::move(parent);
    return result;
}

}  // namespace

bool IsRegistryLink(HKEY key) {
    DWORD type = REG_NONE;
    const LONG result = RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr);
    return result == ERROR_SUCCESS && type == REG_LINK;
}

NoFollowKey OpenKeyNoFollow(HKEY root, const std::wstring& path, REGSAM access, REGSAM view) {
    return Walk(root, path, access, view, false);
}

NoFollowKey CreateKeyNoFollow(HKEY root, const std::wstring& path, REGSAM access, REGSAM view) {
    return Walk(root, path, access, view, true);
}
