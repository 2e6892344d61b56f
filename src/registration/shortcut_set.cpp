#include "registration/shortcut_set.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>

#include "registration/internet_shortcut.h"
#include "registration/shell_link.h"
#include "system/known_folders.h"
#include "system/permissions.h"
#include "system/security_ids.h"

namespace {

// A start-menu link is written afresh: the old file goes first, so a link that cannot be saved
// does not leave an earlier install's link pointing elsewhere.
void ReplaceProgramLink(const std::wstring& linkPath, const std::wstring& target) {
    DeleteFileW(linkPath.c_str());
    CreateShellLink(linkPath, target, std::wstring());
}

}  // namespace

void ShortcutSet::CreateStartMenuEntries() const {
    const std::optional<std::wstring> programs = TryGetSpecialFolder(CSIDL_COMMON_PROGRAMS);
    if (!programs) return;
    const std::wstring folder = *programs + L"\\" + displayName + L"\\";
    CreateDirectoriesOnPath(folder);

    WriteWebLinks(folder);
    if (!launcherFileName.empty()) {
        ReplaceProgramLink(folder + displayName + L".lnk", installDirectory + launcherFileName);
    }
    if (!updaterFileName.empty()) {
        ReplaceProgramLink(folder + kUpdaterLinkName, installDirectory + updaterFileName);
    }
    if (!uninstallerFileName.empty()) {
        ReplaceProgramLink(folder + kUninstallerLinkName, installDirectory + uninstallerFileName);
    }
}

void ShortcutSet::CreateDesktopLink(const std::wstring& desktopFolder) const {
    CreateShellLink(desktopFolder + L"\\" + displayName + L".lnk", installDirectory + launcherFileName, std::nullopt);
}

void ShortcutSet::WriteWebLinks(const std::wstring& startMenuFolder) const {
    DeleteFileW((startMenuFolder + kWebLinkName + L".lnk").c_str());

    // A 32-bit process is shown the 32-bit program files folder, where the 32-bit browser lives.
    const std::wstring iconFile =
        TryGetSpecialFolder(CSIDL_PROGRAM_FILES).value_or(std::wstring()) + L"\\Internet Explorer\\iexplore.exe";
    WriteInternetShortcut(startMenuFolder + kWebLinkName + L".url", webUrl, iconFile);
    const std::wstring installFolderLink = installDirectory + kWebLinkName + L".url";
    WriteInternetShortcut(installFolderLink, webUrl, iconFile);
    // The install folder was opened to everyone before this file existed. Where the folder's entry
    // is not inherited by new files (a system without the extended access call, or Wine), the
    // file would be the one item of the folder other users cannot change; it is opened too.
    GrantEveryoneFullAccess(installFolderLink, EveryoneSid());
}
