#include "registration/registry_entries.h"

#include <windows.h>

#include <array>

#include "base/path_join.h"
#include "base/unique_resource.h"
#include "params/product.h"
#include "registration/registry_value.h"
#include "system/registry_text.h"
#include "system/process_control.h"

namespace {

struct NamedValue {
    const wchar_t* name;
    std::wstring data;
};

std::array<NamedValue, 6> UninstallValues(const UninstallEntry& entry) {
    return {{
        {L"DisplayName", entry.displayName},
        {L"UninstallString", QuotedProgramPath(entry.uninstallerPath)},
        {L"DisplayIcon", entry.launcherPath},
        {L"DisplayVersion", entry.version},
        {L"Publisher", entry.publisher},
        {L"URLInfoAbout", entry.webPage},
    }};
}

bool Fits(const std::wstring& value) { return value.size() < kUninstallValueCapacity; }

// Whether every value of `entry` fits kUninstallValueCapacity as it is written.
bool UninstallEntryFits(const UninstallEntry& entry) {
    if (!Fits(entry.installDirectory)) return false;
    for (const NamedValue& value : UninstallValues(entry)) {
        if (!Fits(value.data)) return false;
    }
    return true;
}

}  // namespace

bool WriteUninstallEntry(const UninstallEntry& entry) {
    // A shortened path would name another file, so a value that does not fit stops the whole entry.
    if (!UninstallEntryFits(entry)) return false;

    const UniqueRegistryKey software = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"SoftWare");
    if (!software) return false;
    const UniqueRegistryKey productKey = CreateRegistryKey(software.get(), entry.productKeyName);
    if (!productKey) return false;
    bool allWritten = SetRegistryString(productKey.get(), L"InstallPath", entry.installDirectory);

    const UniqueRegistryKey uninstall = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    if (!uninstall) return false;
    const UniqueRegistryKey entryKey = CreateRegistryKey(uninstall.get(), entry.displayName);
    if (!entryKey) return false;
    for (const NamedValue& value : UninstallValues(entry)) {
        if (!SetRegistryString(entryKey.get(), value.name, value.data)) allWritten = false;
    }
    return allWritten;
}

void UninstallEntryStep(const std::wstring& installDirectory) {
    WriteUninstallEntry({
        .installDirectory = installDirectory,
        .productKeyName = std::wstring(product::kFolderName),
        .displayName = std::wstring(product::kDisplayName),
        .webPage = std::wstring(product::kWebPage),
        .launcherPath = LauncherPath(installDirectory),
        .uninstallerPath = JoinPath(installDirectory, std::wstring(product::kUninstallerProgram)),
        .publisher = std::wstring(product::kPublisher),
        .version = std::wstring(product::kVersion),
    });
}

std::optional<std::wstring> TryReadRecordedInstallDirectory() {
    return TryReadRegistryText(HKEY_LOCAL_MACHINE, L"SoftWare\\" + std::wstring(product::kFolderName), L"InstallPath",
                               KEY_WOW64_32KEY);
}
