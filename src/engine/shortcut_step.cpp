/*
 * Builds the product's shortcut set for an install folder, then either creates the chosen
 * shortcuts or lists the files they would touch. The all-users desktop is included only when the
 * desktop was chosen. EveryShortcutFile lists the files for all choices, and
 * RecoverInterruptedInstalls uses it to tell whether a path left by an interrupted install is one
 * of the product's links.
 */
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>

#include "engine/steps_script.h"
#include "params/product.h"
#include "payload/staged_install.h"
#include "registration/shortcut_set.h"
#include "system/known_folders.h"

namespace {

// The product ships no updater link: its folder holds the launcher, the uninstaller and the web link.
ShortcutSet ProductShortcuts(const std::wstring& installDirectory) {
    return ShortcutSet{
        .launcherFileName = std::wstring(product::kLauncherProgram),
        .installDirectory = installDirectory,
        .uninstallerFileName = std::wstring(product::kUninstallerProgram),
        .displayName = std::wstring(product::kDisplayName),
        .webUrl = std::wstring(product::kWebPage),
        .updaterFileName = std::wstring(),
    };
}

std::optional<std::wstring> ChosenDesktop(const ShortcutChoices& choices) {
    // Without the desktop choice, no folder is passed, so neither creating nor listing touches the
    // desktop.
    if (!choices.desktop) return std::nullopt;
    return TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
}

}  // namespace

bool CStepsScript::ShortcutStep(const std::wstring& installDirectory, const ShortcutChoices& choices) {
    ProductShortcuts(installDirectory).Create(choices.startMenu, ChosenDesktop(choices));
    // The step's result never depends on Create, so shortcuts never fail the install.
    return true;
}

std::vector<std::wstring> CStepsScript::ShortcutFiles(const std::wstring& installDirectory,
                                                      const ShortcutChoices& choices) {
    return ProductShortcuts(installDirectory).FilesTouched(choices.startMenu, ChosenDesktop(choices));
}

std::vector<std::wstring> CStepsScript::EveryShortcutFile(const std::wstring& installDirectory) {
    return ProductShortcuts(installDirectory).FilesTouched(true, TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
}

void RecoverInterruptedInstalls() {
    StagedInstall::RecoverInterruptedInstalls([](const std::wstring& folder, const std::wstring& path) {
        const std::vector<std::wstring> links = CStepsScript::EveryShortcutFile(folder + L"\\");
        return std::any_of(links.begin(), links.end(), [&path](const std::wstring& link) {
            // The comparison is ordinal and ignores case (TRUE), so "C:\A.lnk" and "c:\a.lnk"
            // count as the same link.
            return CompareStringOrdinal(link.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
        });
    });
}
