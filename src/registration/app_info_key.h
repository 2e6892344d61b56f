#pragma once

#include <string>
#include <utility>

#include "base/unique_resource.h"

// The product's application information key, HKLM\SOFTWARE\<product key>\AppInfo in the
// process's own registry view: where the product finds its folder, version and channel.
class AppInfoKey {
public:
    explicit AppInfoKey(std::wstring productKeyName) : productKeyName_(std::move(productKeyName)) {}

    // Opens the key, creating it when it is missing. True when it is open.
    bool Open();
    void Close() { key_.reset(); }

    // The key's path below HKEY_LOCAL_MACHINE.
    std::wstring SubkeyPath() const;

    // The names of its values.
    static constexpr const wchar_t* kAppPathName = L"AppPath";
    static constexpr const wchar_t* kAppVersionName = L"AppVersion";
    static constexpr const wchar_t* kChannelIdName = L"AppSpreaderID";

    // Each writes one REG_SZ value; true when it was written (never when the key is not open).
    bool SetAppPath(const std::wstring& installDirectory);
    bool SetAppVersion(const std::wstring& version);
    bool SetChannelId(const std::wstring& encipheredChannelId);
    // Writes the REG_SZ value `name`; the same for any of the names above.
    bool SetValue(const wchar_t* name, const std::wstring& value);

private:
    UniqueRegistryKey key_;
    std::wstring productKeyName_;
};
