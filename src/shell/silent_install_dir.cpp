/*
 * Sets the install path parameter to the product folder below a non-empty parent.
 */
#include "shell/silent_install_dir.h"

#include "params/install_params.h"
#include "params/product.h"

void ApplySilentInstallDir(const std::wstring& parentFolder) {
    if (parentFolder.empty()) return;
    GetInstallParams()->SetString(param::kInstallPath, SilentInstallFolder(parentFolder));
}
