#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/path.h"

// The product's shell entry points: links to its programs in the all-users start menu and on the
// all-users desktop, and web links to its site. Targets are files in the install folder, but for
// the uninstaller, which may live elsewhere; an empty file name (or path) means no link for that
// program.
struct ShortcutSet {
    std::wstring launcherFileName;
    Path installFolder;
    std::wstring uninstallerPath;
    std::wstring displayName;
    std::wstring webUrl;
    std::wstring updaterFileName;

    // With `startMenu`: the start-menu folder named after the product with its program links and
    // its web link, and the same web link in the install directory; links of an earlier install
    // are replaced. With `desktopFolder`: the launcher's link there, overwriting one of the same
    // name. The program links are saved side by side.
    void Create(bool startMenu, const std::optional<std::wstring>& desktopFolder) const;

    // The ".url" files in `startMenuFolder` (ending in a backslash) and in the install folder;
    // removes a link-form web link an earlier install left in the start-menu folder.
    void WriteWebLinks(const std::wstring& startMenuFolder) const;

    // Every file Create would write or delete, so an install can keep what was there before.
    std::vector<std::wstring> FilesTouched(bool startMenu, const std::optional<std::wstring>& desktopFolder) const;

private:
    // The product's start-menu folder, ending in a backslash; nothing when the system has none.
    std::optional<std::wstring> StartMenuFolder() const;
    std::wstring DesktopLinkPath(const std::wstring& desktopFolder) const;
};

// The name of the web link files, without extension.
inline constexpr const wchar_t* kWebLinkName = L"访问官方网站";
// The start-menu link names of the updater and the uninstaller.
inline constexpr const wchar_t* kUpdaterLinkName = L"在线升级.lnk";
inline constexpr const wchar_t* kUninstallerLinkName = L"卸载.lnk";
