/*
 * Builds the product's uninstall entry from the install folder and product constants, then writes
 * it to the registry: "InstallPath" under the product key, followed by the entry's strings and
 * sizes under the uninstall key named after the display name. UninstallEntryStrings is the single
 * list of REG_SZ values; WriteUninstallEntry writes from it, filtering by key, and callers can
 * read the same list. Every length check runs before any key is opened, so an oversized required
 * value leaves the registry untouched.
 */
#include "registration/registry_entries.h"

#include <windows.h>

#include <algorithm>
#include <limits>

#include "base/path_join.h"
#include "base/unique_resource.h"
#include "params/product.h"
#include "registration/registry_value.h"
#include "system/registry_text.h"
#include "system/process_control.h"

namespace {

// The options a deployment tool adds to the uninstaller to run it with no window.
constexpr std::wstring_view kQuietUninstallOptions = L" /silent";

// The comparison is strict to leave room for the terminating null: a 259-unit value fits, a
// 260-unit one does not.
bool Fits(const std::wstring& value) { return value.size() < kUninstallValueCapacity; }

std::wstring EntryKeyPath(const UninstallEntry& entry) {
    return std::wstring(kUninstallEntriesPath) + L"\\" + entry.displayName;
}

std::wstring ProductKeyPath(const UninstallEntry& entry) { return L"SoftWare\\" + entry.productKeyName; }

std::wstring QuietUninstallString(const UninstallEntry& entry) {
    return QuotedProgramPath(entry.uninstallerPath) + std::wstring(kQuietUninstallOptions);
}

// The entry's values that must all fit for the entry to be written.
std::vector<std::pair<const wchar_t*, std::wstring>> RequiredEntryValues(const UninstallEntry& entry) {
    return {
        {L"DisplayName", entry.displayName},
        {L"UninstallString", QuotedProgramPath(entry.uninstallerPath)},
        {L"DisplayIcon", entry.launcherPath},
        {L"DisplayVersion", entry.version},
        {L"Publisher", entry.publisher},
        {L"URLInfoAbout", entry.webPage},
        {L"InstallLocation", entry.installDirectory},
        {L"InstallDate", entry.installDate},
    };
}

// Whether every value of `entry` fits kUninstallValueCapacity as it is written.
bool UninstallEntryFits(const UninstallEntry& entry) {
    if (!Fits(entry.installDirectory)) return false;
    // "QuietUninstallString" is not checked here because it is the one value that may be dropped
    // instead of refusing the entry.
    for (const auto& [name, data] : RequiredEntryValues(entry)) {
        if (!Fits(data)) return false;
    }
    return true;
}

// Kilobytes, rounded up, as the list of installed programs shows sizes; a size beyond what the
// value holds shows as the largest it can.
DWORD EstimatedSizeKb(std::uint64_t bytes) {
    // For example, 1025 bytes gives 1 + 1 = 2 KB, 2048 gives exactly 2, and 0 gives 0. The clamp
    // matters only above 2^32-1 KB.
    const std::uint64_t kb = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return static_cast<DWORD>(std::min<std::uint64_t>(kb, std::numeric_limits<DWORD>::max()));
}

}  // namespace

UninstallEntry ProductUninstallEntry(const Path& installFolder, const std::wstring& uninstallerPath,
                                     const std::wstring& installDate, std::uint64_t installedBytes) {
    return {
        .installDirectory = installFolder.WithTrailingSeparator(),
        .productKeyName = std::wstring(product::kFolderName),
        .displayName = std::wstring(product::kDisplayName),
        .webPage = std::wstring(product::kWebPage),
        .launcherPath = LauncherPath(installFolder.Text()),
        .uninstallerPath = uninstallerPath,
        .publisher = std::wstring(product::kPublisher),
        .version = std::wstring(product::kVersion),
        .installDate = installDate,
        .installedBytes = installedBytes,
    };
}

std::vector<std::wstring> UninstallEntryKeys(const UninstallEntry& entry) {
    return {ProductKeyPath(entry), EntryKeyPath(entry)};
}

std::vector<EntryString> UninstallEntryStrings(const UninstallEntry& entry) {
    // The product key's value comes first, then the required values in RequiredEntryValues order,
    // then the quiet string (the quoted uninstaller plus " /silent") only when it fits.
    std::vector<EntryString> strings = {{ProductKeyPath(entry), L"InstallPath", entry.installDirectory}};
    for (const auto& [name, data] : RequiredEntryValues(entry)) strings.push_back({EntryKeyPath(entry), name, data});
    if (Fits(QuietUninstallString(entry))) {
        strings.push_back({EntryKeyPath(entry), L"QuietUninstallString", QuietUninstallString(entry)});
    }
    return strings;
}

bool WriteUninstallEntry(const UninstallEntry& entry) {
    // A shortened path would name another file, so a value that does not fit stops the whole entry.
    if (!UninstallEntryFits(entry)) return false;

    // This key is opened, never created, so a missing HKLM\SoftWare ends the write before anything
    // is written.
    const UniqueRegistryKey software = OpenRegistryKey(HKEY_LOCAL_MACHINE, L"SoftWare");
    if (!software) return false;
    const UniqueRegistryKey productKey = CreateRegistryKey(software.get(), entry.productKeyName);
    if (!productKey) return false;
    // A failed "InstallPath" is remembered, but the entry's own values are still written.
    bool allWritten = SetRegistryString(productKey.get(), L"InstallPath", entry.installDirectory);

    const UniqueRegistryKey uninstall = OpenRegistryKey(HKEY_LOCAL_MACHINE, std::wstring(kUninstallEntriesPath));
    if (!uninstall) return false;
    const UniqueRegistryKey entryKey = CreateRegistryKey(uninstall.get(), entry.displayName);
    if (!entryKey) return false;
    for (const EntryString& value : UninstallEntryStrings(entry)) {
        // "InstallPath" is listed under the product key and was written above, so only the
        // uninstall entry's values reach entryKey.
        if (value.key != EntryKeyPath(entry)) continue;
        if (!SetRegistryString(entryKey.get(), value.name.c_str(), value.data)) allWritten = false;
    }
    // These three are REG_DWORD values and so are kept out of the string list.
    for (const auto& [name, data] : {std::pair{L"EstimatedSize", EstimatedSizeKb(entry.installedBytes)},
                                     std::pair{L"NoModify", DWORD{1}}, std::pair{L"NoRepair", DWORD{1}}}) {
        if (!SetRegistryDword(entryKey.get(), name, data)) allWritten = false;
    }
    return allWritten;
}

std::optional<std::wstring> TryReadRecordedInstallDirectory() {
    // KEY_WOW64_32KEY pins this read to the 32-bit registry view.
    return TryReadRegistryText(HKEY_LOCAL_MACHINE, L"SoftWare\\" + std::wstring(product::kFolderName), L"InstallPath",
                               KEY_WOW64_32KEY);
}
