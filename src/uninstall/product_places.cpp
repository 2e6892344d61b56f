#include "uninstall/product_places.h"

#include <shlobj.h>

#include <optional>

#include "params/product.h"
#include "registration/shortcut_set.h"
#include "system/known_folders.h"

ProductScope ProductScopeFor(const std::wstring& installFolder) {
    const ShortcutSet shortcuts{
        .launcherFileName = std::wstring(product::kLauncherProgram),
        .installFolder = Path(installFolder),
        // Only whether there is a link counts here, not where it leads.
        .uninstallerPath = Path(installFolder).Join(product::kUninstallerProgram).Text(),
        .displayName = std::wstring(product::kDisplayName),
        .webUrl = std::wstring(product::kWebPage),
        .updaterFileName = std::wstring(),
    };
    ProductScope scope;
    scope.installFolder = installFolder;
    // Every link any install may have written, whatever it was asked for: the record says which
    // of them this one wrote.
    scope.linkFiles = shortcuts.FilesTouched(true, TryGetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
    if (const std::optional<std::wstring> programs = TryGetSpecialFolder(CSIDL_COMMON_PROGRAMS)) {
        scope.startMenuFolder = *programs + L"\\" + std::wstring(product::kDisplayName);
    }
    scope.profileFolders = GetProfileFolders();
    return scope;
}
