#include <windows.h>
#include <shlwapi.h>

#include "params/install_params.h"
#include "params/product.h"
#include "system/known_folders.h"

namespace {
std::wstring CreatedFolder(const std::wstring& folder) {
    // A folder that cannot be made is still the default; the install tries again later.
    EnsureDirectory(folder);
    return folder;
}
}  // namespace

void InstallParams::ApplyDefaults() {
    SetInt(param::kSilent, 0);
    SetInt(param::kDesktopShortcut, 1);
    SetInt(param::kStartMenu, 1);
    SetInt(param::kPinToTaskbar, 1);
    SetInt(param::kDeleteUserData, 0);
    SetString(param::kInstallFolderName, std::wstring(product::kUserFolderName));
    SetString(param::kChannelId, L"lpgf");
    const std::wstring installFolder = DefaultInstallFolder(GetProgramFilesPath());
    // A rollback removes a folder the run made, and only such a folder.
    SetString(param::kInstallFolderMadeAtStart, PathFileExistsW(installFolder.c_str()) ? std::wstring() : installFolder);
    SetString(param::kInstallPath, CreatedFolder(installFolder));
    const std::wstring userFolder = CreatedFolder(UserDataFolder(GetLocalAppDataPath()));
    SetString(param::kUserDataPath, userFolder);
    SetString(param::kUserDataFilePath, UserDataFile(userFolder));
}
