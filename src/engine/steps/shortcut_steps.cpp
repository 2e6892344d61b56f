#include <shlobj.h>

#include <optional>

#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "registration/shortcut_set.h"
#include "system/known_folders.h"

namespace {

// The product ships no updater link: its folder holds the launcher, the uninstaller and the web
// link. Which files the links are written to does not depend on where the uninstaller lives: by
// default the install folder's copy is named.
ShortcutSet ProductShortcuts(const Path& installFolder, const std::wstring& uninstallerPath = {}) {
    return ShortcutSet{
        .launcherFileName = std::wstring(product::kLauncherProgram),
        .installFolder = installFolder,
        .uninstallerPath =
            uninstallerPath.empty() ? installFolder.Join(product::kUninstallerProgram).Text() : uninstallerPath,
        .displayName = std::wstring(product::kDisplayName),
        .webUrl = std::wstring(product::kWebPage),
        .updaterFileName = std::wstring(),
    };
}

std::optional<std::wstring> ChosenDesktop(const ShortcutChoices& choices) {
    if (!choices.desktop) return std::nullopt;
    return TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
}

}  // namespace

std::vector<std::wstring> ProductShortcutFiles(const Path& installFolder, const ShortcutChoices& choices) {
    return ProductShortcuts(installFolder).FilesTouched(choices.startMenu, ChosenDesktop(choices));
}

std::vector<std::wstring> EveryProductShortcutFile(const Path& installFolder) {
    return ProductShortcuts(installFolder).FilesTouched(true, TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
}

void CreateProductShortcuts(const Path& installFolder, const std::wstring& uninstallerPath,
                            const ShortcutChoices& choices) {
    ProductShortcuts(installFolder, uninstallerPath).Create(choices.startMenu, ChosenDesktop(choices));
}

InstallResult CreateShortcutsStep(InstallContext& context) {
    // A link found where one is to be written is not written through.
    const std::vector<std::wstring> touched = ProductShortcutFiles(context.request.folder, context.request.shortcuts);
    const InstallResult protectedFiles = StagingStepResult(context.staged->ProtectFiles(touched), context.request.folder);
    if (!protectedFiles.ok()) return protectedFiles;
    CreateProductShortcuts(context.request.folder, context.uninstallerPath, context.request.shortcuts);
    RecordShortcuts(context, touched);
    ReachInstallPhase(InstallPhase::Registering);
    return {};
}

