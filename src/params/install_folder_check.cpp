#include "params/install_folder_check.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <vector>

#include "base/path.h"
#include "system/file_find.h"
#include "system/final_path.h"
#include "system/known_folders.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"

namespace {

// `folder` as the file system names it, or as given when it cannot tell (a folder the system
// cannot resolve is still compared as named).
std::wstring Resolved(const std::wstring& folder) {
    if (folder.empty()) return folder;
    return TryResolveFinalPath(folder).value_or(folder);
}

std::wstring ResolvedSpecialFolder(int csidl) { return Resolved(TryGetSpecialFolder(csidl).value_or(std::wstring())); }

SystemFolders ResolvedSystemFolders() {
    SystemFolders system;
    system.windows = ResolvedSpecialFolder(CSIDL_WINDOWS);
    for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
                            CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_COMMON_APPDATA}) {
        system.programFolders.push_back(ResolvedSpecialFolder(csidl));
    }
    for (const std::wstring& folder : GetNativeProgramFolders()) system.programFolders.push_back(Resolved(folder));
    for (const std::wstring& folder : GetProfileFolders()) system.profiles.push_back(Resolved(folder));
    // Where the system does not record the profiles' folder, the current user's profile lies in it.
    const std::wstring currentProfile = TryGetSpecialFolder(CSIDL_PROFILE).value_or(std::wstring());
    system.users = Resolved(TryGetProfilesFolder().value_or(ParentOf(currentProfile)));
    return system;
}

// Whether the existing folder holds any entry; nothing when its entries cannot be listed.
std::optional<bool> HoldsEntries(const std::wstring& folder) {
    CFileFindEx find;
    if (!find.BeginSearch(JoinPath(ExtendedLengthPath(folder), L"*"))) {
        return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional<bool>(false) : std::nullopt;
    }
    for (bool more = true; more;) {
        more = find.NextEntry();
        if (!find.IsDotEntry()) return true;
    }
    return false;
}

// Whether `finalPath` is the folder the install record names, as the file system names both.
bool IsProductFolder(const std::wstring& finalPath, const std::optional<std::wstring>& productFolder) {
    if (!productFolder || productFolder->empty()) return false;
    const std::wstring a = NormalizeTypedFolder(finalPath);
    const std::wstring b = NormalizeTypedFolder(Resolved(*productFolder));
    return SameTextIgnoringCase(a, b);
}

CheckedInstallFolder Refused(InstallFolderVerdict verdict, const std::wstring& candidate, bool exists = false) {
    return CheckedInstallFolder{.verdict = verdict, .folder = candidate, .exists = exists};
}

}  // namespace

CheckedInstallFolder CheckInstallFolderOnDisk(const std::wstring& candidate,
                                              const std::optional<std::wstring>& productFolder) {
    if (const InstallFolderVerdict text = CheckInstallFolderText(candidate); text != InstallFolderVerdict::Accepted) {
        return Refused(text, candidate);
    }
    // Short names are written out first, so the folder's own name is the one its entry has.
    const std::wstring extended = WithLongNames(ExtendedLengthPath(FullPath(NormalizeTypedFolder(candidate))));
    // The name itself, before resolution follows it: a link there would send the install elsewhere.
    const EntryKind kind = InspectEntry(extended);
    const bool exists = kind != EntryKind::Missing;
    const std::optional<std::wstring> finalPath = TryResolveFinalPath(extended);
    if (!finalPath) return Refused(InstallFolderVerdict::Unresolvable, candidate, exists);

    InstallFolderOnDisk onDisk{.finalPath = *finalPath, .isLink = kind == EntryKind::Link};
    if (kind == EntryKind::Folder) {
        const std::optional<bool> holdsEntries = HoldsEntries(*finalPath);
        if (!holdsEntries) return Refused(InstallFolderVerdict::Unresolvable, candidate, exists);
        onDisk.holdsOtherFiles = *holdsEntries && !IsProductFolder(*finalPath, productFolder);
    }
    const InstallFolderVerdict verdict = CheckInstallFolder(onDisk, ResolvedSystemFolders());
    if (verdict != InstallFolderVerdict::Accepted) return Refused(verdict, candidate, exists);
    return CheckedInstallFolder{.verdict = verdict, .folder = NormalizeTypedFolder(*finalPath), .exists = exists};
}
