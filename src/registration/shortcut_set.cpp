/*
 * Builds the product's start-menu and desktop shortcuts from the ShortcutSet fields. Create
 * resolves the start-menu folder and writes the web links at once. It then deletes the old program
 * links and hands every .lnk to CreateShellLinks, which saves them side by side. FilesTouched
 * lists the same paths under the same conditions without touching the disk, so the two have to
 * change together.
 */
#include "registration/shortcut_set.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>
#include <utility>

#include "registration/internet_shortcut.h"
#include "registration/shell_link.h"
#include "system/known_folders.h"

// When there is no programs folder, the whole start-menu part of Create and FilesTouched drops
// out.
std::optional<std::wstring> ShortcutSet::StartMenuFolder() const {
    const std::optional<std::wstring> programs = TryGetSpecialFolder(CSIDL_COMMON_PROGRAMS);
    if (!programs) return std::nullopt;
    return *programs + L"\\" + displayName + L"\\";
}

std::wstring ShortcutSet::DesktopLinkPath(const std::wstring& desktopFolder) const {
    return desktopFolder + L"\\" + displayName + L".lnk";
}

std::vector<std::wstring> ShortcutSet::FilesTouched(bool startMenu,
                                                    const std::optional<std::wstring>& desktopFolder) const {
    std::vector<std::wstring> files;
    const std::optional<std::wstring> folder = startMenu ? StartMenuFolder() : std::nullopt;
    if (folder) {
        files.push_back(*folder + kWebLinkName + L".lnk");
        files.push_back(*folder + kWebLinkName + L".url");
        files.push_back(installFolder.Join(std::wstring(kWebLinkName) + L".url").Text());
        if (!launcherFileName.empty()) files.push_back(*folder + displayName + L".lnk");
        if (!updaterFileName.empty()) files.push_back(*folder + kUpdaterLinkName);
        if (!uninstallerPath.empty()) files.push_back(*folder + kUninstallerLinkName);
    }
    if (desktopFolder) files.push_back(DesktopLinkPath(*desktopFolder));
    return files;
}

void ShortcutSet::Create(bool startMenu, const std::optional<std::wstring>& desktopFolder) const {
    std::vector<ShellLinkSpec> links;
    // The folder chain is created before any program link or web link is written into it.
    if (const std::optional<std::wstring> folder = startMenu ? StartMenuFolder() : std::nullopt) {
        CreateDirectoriesOnPath(*folder);
        WriteWebLinks(*folder);
        // An empty name stays empty, so the loop below skips that link rather than aiming it at
        // the install folder itself.
        const auto inInstallFolder = [this](const std::wstring& fileName) {
            return fileName.empty() ? fileName : installFolder.Join(fileName).Text();
        };
        const std::pair<std::wstring, std::wstring> programLinks[] = {
            {displayName + L".lnk", inInstallFolder(launcherFileName)},
            {kUpdaterLinkName, inInstallFolder(updaterFileName)},
            {kUninstallerLinkName, uninstallerPath}};
        for (const auto& [linkName, program] : programLinks) {
            if (program.empty()) continue;
            // A start-menu link is written afresh: the old file goes first, so a link that cannot
            // be saved does not leave an earlier install's link pointing elsewhere.
            DeleteFileW((*folder + linkName).c_str());
            // Start-menu links get an empty argument text set, while the desktop link sets none.
            links.push_back({*folder + linkName, program, std::wstring()});
        }
    }
    if (desktopFolder) {
        links.push_back({DesktopLinkPath(*desktopFolder), installFolder.Join(launcherFileName).Text(), std::nullopt});
    }
    // Returns only after every queued link is saved or has failed; failures are not reported back.
    CreateShellLinks(links);
}

void ShortcutSet::WriteWebLinks(const std::wstring& startMenuFolder) const {
    DeleteFileW((startMenuFolder + kWebLinkName + L".lnk").c_str());

    // A 32-bit process is shown the 32-bit program files folder, where the 32-bit browser lives.
    const std::wstring iconFile =
        TryGetSpecialFolder(CSIDL_PROGRAM_FILES).value_or(std::wstring()) + L"\\Internet Explorer\\iexplore.exe";
    WriteInternetShortcut(startMenuFolder + kWebLinkName + L".url", webUrl, iconFile);
    // Opened to everyone with the rest of the install folder, by the walk that ends the install.
    WriteInternetShortcut(installFolder.Join(std::wstring(kWebLinkName) + L".url").Text(), webUrl, iconFile);
}
