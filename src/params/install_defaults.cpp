#include "params/install_params.h"
#include "params/product.h"
#include "system/known_folders.h"

void InstallParams::ApplyDefaults() {
    SetInt(param::kSilent, 0);
    SetInt(param::kDesktopShortcut, 1);
    SetInt(param::kStartMenu, 1);
    SetInt(param::kPinToTaskbar, 1);
    SetInt(param::kDeleteUserData, 0);
    SetString(param::kInstallFolderName, std::wstring(product::kUserFolderName));
    SetString(param::kChannelId, L"lpgf");
    // Named only: nothing is made before the install folder has been decided and checked. The
    // install makes its folder; the user data file's folder is made when the file is written.
    SetString(param::kInstallPath, DefaultInstallFolder(GetProgramFilesPath()));
    const std::wstring userFolder = UserDataFolder(GetLocalAppDataPath());
    SetString(param::kUserDataPath, userFolder);
    SetString(param::kUserDataFilePath, UserDataFile(userFolder));
}
