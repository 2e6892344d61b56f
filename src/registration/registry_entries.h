#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Writes the uninstall entry and the product key for the install in `installDirectory` (ending in
// a backslash). Nothing is returned: the install goes on whatever the registry allowed.
void UninstallEntryStep(const std::wstring& installDirectory);

// What the product key and the uninstall entry record about one install.
struct UninstallEntry {
    std::wstring installDirectory;  // "InstallPath" of the product key
    std::wstring productKeyName;    // the product key, below HKLM\SoftWare
    std::wstring displayName;       // the uninstall entry's key name and "DisplayName"
    std::wstring webPage;           // "URLInfoAbout"
    std::wstring launcherPath;      // "DisplayIcon"
    std::wstring uninstallerPath;   // "UninstallString", written quoted
    std::wstring publisher;         // "Publisher"
    std::wstring version;           // "DisplayVersion"
};

// The most UTF-16 units, terminating null included, that a value of the entry may take: the
// programs that read uninstall entries hold their values in buffers of this size.
inline constexpr std::size_t kUninstallValueCapacity = 260;

// Writes "InstallPath" into HKLM\SoftWare\<product key> and the uninstall entry's six values into
// HKLM\software\Microsoft\Windows\CurrentVersion\Uninstall\<display name>, in the process's own
// registry view. An entry with a value that does not fit is refused whole: nothing is written.
// Stops at the first key that cannot be opened or created; values already written stay.
// True when all seven values were written.
bool WriteUninstallEntry(const UninstallEntry& entry);

// The install directory the product key records ("InstallPath" under HKLM\SoftWare\<product
// folder name>, as UninstallEntryStep writes it), read from the 32-bit registry view this program
// writes in. Only administrators can write there. Nothing when no install is recorded.
std::optional<std::wstring> TryReadRecordedInstallDirectory();
