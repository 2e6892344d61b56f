#include "engine/steps_script.h"

#include <windows.h>
#include <shlwapi.h>

#include "engine/installer_composer.h"
#include "params/install_params.h"
#include "system/known_folders.h"

bool CStepsScript::Run() {
    if (params_ == nullptr) {
        composer_->PostState(InstallFailed);
        return false;
    }
    composer_->PostProgress(L"正在检查安装环境...", 0);

    // Every step receives the install folder with one backslash appended, always.
    const std::wstring installDirectory = params_->GetString(param::kInstallPath) + L"\\";
    if (!PathFileExistsW(installDirectory.c_str())) EnsureDirectory(installDirectory);

    composer_->PostComplete();
    return true;
}
