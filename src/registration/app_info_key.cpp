#include "registration/app_info_key.h"

#include <windows.h>

#include "registration/registry_value.h"
#include "system/key_permissions.h"

std::wstring AppInfoKey::SubkeyPath() const { return L"SOFTWARE\\" + productKeyName_ + L"\\AppInfo"; }

bool AppInfoKey::Open() {
    const std::wstring path = SubkeyPath();
    // Only what writing its values needs: what the widening below grants is no more than that.
    constexpr REGSAM kValueAccess = KEY_QUERY_VALUE | KEY_SET_VALUE;
    key_ = OpenRegistryKey(HKEY_LOCAL_MACHINE, path, kValueAccess);
    if (key_) return true;
    // A key whose permissions shut us out (an earlier install, or a tool, left them so) is opened
    // up once and tried again.
    if (GetLastError() == ERROR_ACCESS_DENIED) {
        GrantKeyAccessRecursive(HKEY_LOCAL_MACHINE, path);
        key_ = OpenRegistryKey(HKEY_LOCAL_MACHINE, path, kValueAccess);
        if (key_) return true;
    }
    key_ = CreateRegistryKey(HKEY_LOCAL_MACHINE, path);
    return key_.valid();
}

bool AppInfoKey::SetValue(const wchar_t* name, const std::wstring& value) {
    return key_.valid() && SetRegistryString(key_.get(), name, value);
}

bool AppInfoKey::SetAppPath(const std::wstring& installDirectory) { return SetValue(kAppPathName, installDirectory); }
bool AppInfoKey::SetAppVersion(const std::wstring& version) { return SetValue(kAppVersionName, version); }
bool AppInfoKey::SetChannelId(const std::wstring& encipheredChannelId) {
    return SetValue(kChannelIdName, encipheredChannelId);
}
