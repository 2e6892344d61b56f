/*
 * Opens, creates and writes registry keys; opening goes through the no-follow helpers with no
 * extra options, and a link met on the way is only logged.
 */
#include "registration/registry_value.h"

#include <limits>
#include <utility>

#include "system/install_log.h"
#include "system/registry_no_follow.h"

namespace {

// The link flag ends here, so callers see only the key.
UniqueRegistryKey Opened(NoFollowKey opened, const std::wstring& path) {
    if (opened.link) InstallLog::Get().Line(L"a registry link stands on the way to " + path + L": not followed");
    return std::move(opened.key);
}

}  // namespace

UniqueRegistryKey OpenRegistryKey(HKEY parent, const std::wstring& path, REGSAM access) {
    return Opened(OpenKeyNoFollow(parent, path, access, 0), path);
}

UniqueRegistryKey CreateRegistryKey(HKEY parent, const std::wstring& path) {
    return Opened(CreateKeyNoFollow(parent, path, KEY_ALL_ACCESS, 0), path);
}

bool SetRegistryString(HKEY key, const wchar_t* name, const std::wstring& value) {
    // Counts the terminating null, so 5 characters give 12 bytes; a count past DWORD's range is
    // refused before the narrowing cast.
    const std::size_t bytes = (value.size() + 1) * sizeof(wchar_t);
    if (bytes > std::numeric_limits<DWORD>::max()) return false;
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

bool SetRegistryDword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) == ERROR_SUCCESS;
}
