#include <shlobj.h>

#include <optional>

#include "base/path_join.h"
#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "registration/shortcut_set.h"
#include "system/known_folders.h"

namespace {

// The product ships no updater link: its folder holds the launcher, the uninstaller and the web
// link.
ShortcutSet ProductShortcuts(const std::wstring& installDirectory, const std::wstring& uninstallerPath) {
    return ShortcutSet{
        .launcherFileName = std::wstring(product::kLauncherProgram),
        .installDirectory = installDirectory,
        .uninstallerPath = uninstallerPath,
        .displayName = std::wstring(product::kDisplayName),
        .webUrl = std::wstring(product::kWebPage),
        .updaterFileName = std::wstring(),
    };
}

// Which files the links are written to does not depend on where the uninstaller lives.
ShortcutSet ProductShortcutFilesOnly(const std::wstring& installDirectory) {
    return ProductShortcuts(installDirectory, JoinPath(installDirectory, std::wstring(product::kUninstallerProgram)));
}

std::optional<std::wstring> ChosenDesktop(const ShortcutChoices& choices) {
    if (!choices.desktop) return std::nullopt;
    return TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
}

}  // namespace

std::vector<std::wstring> ProductShortcutFiles(const std::wstring& installDirectory, const ShortcutChoices& choices) {
    return ProductShortcutFilesOnly(installDirectory).FilesTouched(choices.startMenu, ChosenDesktop(choices));
}

std::vector<std::wstring> EveryProductShortcutFile(const std::wstring& installDirectory) {
    return ProductShortcutFilesOnly(installDirectory).FilesTouched(true, TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
}

void CreateProductShortcuts(const std::wstring& installDirectory, const std::wstring& uninstallerPath,
                             const ShortcutChoices& choices) {
    ProductShortcuts(installDirectory, uninstallerPath).Create(choices.startMenu, ChosenDesktop(choices));
}

InstallResult CreateShortcutsStep(InstallContext& context) {
    // A link found where one is to be written is not written through.
    const std::vector<std::wstring> touched = ProductShortcutFiles(context.installDirectory, context.request.shortcuts);
    const InstallResult protectedFiles = StagingStepResult(context.staged->ProtectFiles(touched), context.request.folder);
    if (!protectedFiles.ok()) return protectedFiles;
    CreateProductShortcuts(context.installDirectory, context.uninstallerPath, context.request.shortcuts);
    RecordShortcuts(context, touched);
    ReachInstallPhase(InstallPhase::Registering);
    return {};
}

