#include <windows.h>
#include <shlobj.h>

#include "engine/steps_script.h"
#include "params/install_params.h"
#include "params/product.h"
#include "registration/shortcut_set.h"
#include "system/known_folders.h"

bool CStepsScript::ShortcutStep(const std::wstring& installDirectory) {
    const bool wantsStartMenu = params_->GetInt(param::kStartMenu) != 0;
    const bool wantsDesktopLink = params_->GetInt(param::kDesktopShortcut) != 0;

    // The product ships no updater link: its folder holds the launcher, the uninstaller and the web link.
    const ShortcutSet shortcuts{
        .launcherFileName = std::wstring(product::kLauncherProgram),
        .installDirectory = installDirectory,
        .uninstallerFileName = std::wstring(product::kUninstallerProgram),
        .displayName = std::wstring(product::kDisplayName),
        .webUrl = std::wstring(product::kWebPage),
        .updaterFileName = std::wstring(),
    };
    if (wantsStartMenu) shortcuts.CreateStartMenuEntries();
    if (wantsDesktopLink) {
        if (const auto desktop = TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY)) shortcuts.CreateDesktopLink(*desktop);
    }
    return true;
}
