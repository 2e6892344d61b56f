/*
 * Builds each product path by joining the base folder the caller passes with one fixed name from
 * product.h. Join turns the name's view into a string for JoinPath.
 */
#include "params/product.h"

#include "base/path_join.h"

namespace {
std::wstring Join(const std::wstring& base, std::wstring_view name) { return JoinPath(base, std::wstring(name)); }
}  // namespace

std::wstring DefaultInstallFolder(const std::wstring& programFiles) { return Join(programFiles, product::kFolderName); }
std::wstring UserDataFolder(const std::wstring& localAppData) { return Join(localAppData, product::kUserFolderName); }
std::wstring UserDataFile(const std::wstring& userDataFolder) { return Join(userDataFolder, product::kUserDataFileName); }
std::wstring VersionFile(const std::wstring& installFolder) { return Join(installFolder, product::kVersionFileName); }
std::wstring LauncherPath(const std::wstring& installFolder) { return Join(installFolder, product::kLauncherProgram); }
// Joins the same product::kFolderName as DefaultInstallFolder, under whatever parent folder it is
// given.
std::wstring SilentInstallFolder(const std::wstring& parentFolder) { return Join(parentFolder, product::kFolderName); }
std::wstring SetupRecordsFolder(const std::wstring& commonAppData) {
    return Join(commonAppData, product::kSetupRecordsFolderName);
}
