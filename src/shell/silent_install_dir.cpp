#include "shell/silent_install_dir.h"

#include <windows.h>
#include <shlwapi.h>

#include "params/install_params.h"
#include "params/product.h"
#include "system/known_folders.h"

void ApplySilentInstallDir(const std::wstring& parentFolder) {
    if (parentFolder.empty()) return;
    const std::wstring target = SilentInstallFolder(parentFolder);
    if (!PathFileExistsW(target.c_str())) {
        if (!EnsureDirectory(target)) return;
        GetInstallParams()->SetString(param::kInstallFolderMadeAtStart, target);
    }
    GetInstallParams()->SetString(param::kInstallPath, target);
}
