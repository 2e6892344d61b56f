#pragma once

#include <array>
#include <string>
#include <string_view>

#include "params/product_version.h"

// The product's fixed names. Every product path is formed from one of these with JoinPath.
namespace product {

inline constexpr std::wstring_view kFolderName = L"ZEVudedEdudev";
inline constexpr std::wstring_view kUserFolderName = L"ZEVudedEdudevUser";
inline constexpr std::wstring_view kUserDataFileName = L"ZEVudedEdudevUser.ini";
inline constexpr std::wstring_view kVersionFileName = L"ZEVudedEdudevUserVersion.ini";
// The installer's own records (journals, crash dumps), in the all-users application data folder.
inline constexpr std::wstring_view kSetupRecordsFolderName = L"ZEVudedEdudev Setup";
inline constexpr std::wstring_view kVersion = QUILLO_PRODUCT_VERSION;
inline constexpr std::wstring_view kDisplayName = L"Quillo屏幕录制";
inline constexpr std::wstring_view kPublisher = L"Quillo Software";
inline constexpr std::wstring_view kWebPage = L"https://www.quillo.example/";
inline constexpr std::wstring_view kFirstRunProgram = L"DovaVeva.exe";
inline constexpr std::wstring_view kFirstRunArguments = L"--bonjour=true";
inline constexpr std::wstring_view kLauncherProgram = L"Launcher.exe";
inline constexpr std::wstring_view kUninstallerProgram = L"Unstall.exe";
// The folders among the installer's records that hold the uninstaller the uninstall entry starts,
// one per install, named with the install run's name after this.
inline constexpr std::wstring_view kProtectedUninstallerFolderPrefix = L"uninstaller-";

// The product's programs, in the order they are ended before their files are replaced.
inline constexpr std::array<std::wstring_view, 6> kExecutables = {
    L"Launcher.exe", L"RecordMain.exe", L"Unstall.exe", L"UnstallActivitier.exe", L"Updater.exe", L"DovaVeva.exe",
};

// COM servers in the install folder that are unregistered before and registered after unpacking.
// The product ships none today; the steps run over whatever this list holds.
inline constexpr std::array<std::wstring_view, 0> kComServerModules = {};

}  // namespace product

// The product paths, each built from a base folder and one product name.
std::wstring DefaultInstallFolder(const std::wstring& programFiles);
std::wstring UserDataFolder(const std::wstring& localAppData);
std::wstring UserDataFile(const std::wstring& userDataFolder);
std::wstring VersionFile(const std::wstring& installFolder);
// The product's launcher in the install folder.
std::wstring LauncherPath(const std::wstring& installFolder);
std::wstring SilentInstallFolder(const std::wstring& parentFolder);
std::wstring SetupRecordsFolder(const std::wstring& commonAppData);
