#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

// What the product key and the uninstall entry record about one install.
struct UninstallEntry {
    std::wstring installDirectory;  // "InstallPath" of the product key; "InstallLocation" (the folder and a separator)
    std::wstring productKeyName;    // the product key, below HKLM\SoftWare
    std::wstring displayName;       // the uninstall entry's key name and "DisplayName"
    std::wstring webPage;           // "URLInfoAbout"
    std::wstring launcherPath;      // "DisplayIcon"
    std::wstring uninstallerPath;   // "UninstallString", written quoted; "QuietUninstallString"
    std::wstring publisher;         // "Publisher"
    std::wstring version;           // "DisplayVersion"
    std::wstring installDate;       // "InstallDate", yyyymmdd
    std::uint64_t installedBytes = 0;  // the installed files' bytes, shown as "EstimatedSize" in KB
};

// The uninstall entry for the product installed in `installFolder` on `installDate` (yyyymmdd, the
// local date) with `installedBytes` of files, removed by the program at `uninstallerPath`.
UninstallEntry ProductUninstallEntry(const Path& installFolder, const std::wstring& uninstallerPath,
                                     const std::wstring& installDate, std::uint64_t installedBytes);

// The most UTF-16 units, terminating null included, that a value of the entry may take: the
// programs that read uninstall entries hold their values in buffers of this size.
inline constexpr std::size_t kUninstallValueCapacity = 260;

// Where uninstall entries are, below HKEY_LOCAL_MACHINE.
inline constexpr std::wstring_view kUninstallEntriesPath = L"software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// A REG_SZ value the entry writes: its key below HKEY_LOCAL_MACHINE, its name and its data.
struct EntryString {
    std::wstring key;
    std::wstring name;
    std::wstring data;
};

// The keys below HKEY_LOCAL_MACHINE the entry writes in — the product key, then the uninstall
// entry's own — and every REG_SZ value it writes there, as WriteUninstallEntry writes them.
std::vector<std::wstring> UninstallEntryKeys(const UninstallEntry& entry);
std::vector<EntryString> UninstallEntryStrings(const UninstallEntry& entry);

// Writes "InstallPath" into HKLM\SoftWare\<product key> and the uninstall entry's values into
// HKLM\software\Microsoft\Windows\CurrentVersion\Uninstall\<display name>, in the process's own
// registry view: its REG_SZ values and "EstimatedSize" (KB, rounded up), "NoModify" and
// "NoRepair" (1) as REG_DWORD. An entry with a value that does not fit is refused whole: nothing
// is written — but for "QuietUninstallString", which is left out when it alone does not fit (the
// entry still uninstalls through "UninstallString"). Stops at the first key that cannot be opened
// or created; values already written stay. True when every value was written.
bool WriteUninstallEntry(const UninstallEntry& entry);

// The install directory the product key records ("InstallPath" under HKLM\SoftWare\<product
// folder name>, as the install writes it), read from the 32-bit registry view this program
// writes in. Only administrators can write there. Nothing when no install is recorded.
std::optional<std::wstring> TryReadRecordedInstallDirectory();
