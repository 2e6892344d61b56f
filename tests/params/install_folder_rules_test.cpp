#include "params/install_folder_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// As Wine's 32-bit view names them.
const SystemFolders kSystem{L"C:\\windows", L"C:\\Program Files (x86)", L"C:\\Program Files (x86)",
                            L"C:\\ProgramData", L"C:\\users"};

using enum InstallFolderVerdict;

TEST(InstallFolderRules, RefusesWhatWouldOpenADriveOrASystemTreeToEveryone) {
    const struct {
        const wchar_t* typed;
        InstallFolderVerdict expected;
    } cases[] = {
        {L"D:\\Apps\\ZEVudedEdudev", Accepted},
        {L"C:\\Program Files (x86)\\ZEVudedEdudev", Accepted},
        {L"C:\\软件 目录", Accepted},
        {L"C:\\users\\bob\\Apps", Accepted},
        {L"C:\\windowsApps", Accepted},  // only a name alike
        {L"\\\\server\\share\\Apps", Accepted},
        {L"D:/Apps/ZEVudedEdudev  ", Accepted},
        {L"\\\\?\\D:\\Apps", Accepted},
        // Relative, root-relative and drive-relative paths.
        {L"", Relative},
        {L"   ", Relative},
        {L"Apps", Relative},
        {L"..\\Apps", Relative},
        {L"\\Apps", Relative},
        {L"C:", Relative},
        {L"C:Apps", Relative},
        {L"\\\\server", Relative},
        {L"\\\\\\share", Relative},
        // Roots, however written.
        {L"C:\\", DriveRoot},
        {L"c:/", DriveRoot},
        {L"D:\\\\  ", DriveRoot},
        {L"\\\\?\\C:\\", DriveRoot},
        {L"\\\\server\\share", DriveRoot},
        {L"\\\\server\\share\\", DriveRoot},
        {L"\\\\?\\UNC\\server\\share", DriveRoot},
        // The Windows tree; the other system folders themselves only.
        {L"C:\\Windows", SystemFolder},
        {L"c:\\WINDOWS\\System32\\Apps", SystemFolder},
        {L"C:\\Program Files (x86)", SystemFolder},
        {L"C:\\Program Files (x86)\\ ", SystemFolder},
        {L"C:/ProgramData/", SystemFolder},
        {L"\\\\?\\C:\\windows\\Temp", SystemFolder},
        // The Users folder and each profile in it, but not below a profile.
        {L"C:\\users", ProfileFolder},
        {L"C:\\Users\\bob", ProfileFolder},
        {L"C:\\users\\Public\\", ProfileFolder},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckInstallFolder(c.typed, kSystem), c.expected) << c.typed;
}

TEST(InstallFolderRules, SystemFoldersTheSystemCannotTellAreNoRule) {
    EXPECT_EQ(CheckInstallFolder(L"C:\\windows", SystemFolders{}), Accepted);
    EXPECT_EQ(CheckInstallFolder(L"C:\\", SystemFolders{}), DriveRoot);
}

TEST(InstallFolderRules, NormalisesTheTypedText) {
    EXPECT_EQ(NormalizeTypedFolder(L"  D:/Apps/Quillo \\ "), L"D:\\Apps\\Quillo");
    EXPECT_EQ(NormalizeTypedFolder(L"\\\\?\\D:\\Apps\\"), L"D:\\Apps");
    EXPECT_EQ(NormalizeTypedFolder(L"\\\\?\\UNC\\server\\share\\Apps"), L"\\\\server\\share\\Apps");
    EXPECT_EQ(NormalizeTypedFolder(L"C:\\"), L"C:\\");
    EXPECT_EQ(NormalizeTypedFolder(L"C:"), L"C:");
}

TEST(InstallFolderRules, APickedFolderGetsTheProductFolderOnce) {
    const struct {
        const wchar_t* picked;
        const wchar_t* installFolder;
    } cases[] = {
        {L"D:\\Apps", L"D:\\Apps\\ZEVudedEdudev"},
        {L"D:\\", L"D:\\ZEVudedEdudev"},
        {L"D:\\Apps\\ZEVudedEdudev", L"D:\\Apps\\ZEVudedEdudev"},
        {L"D:\\Apps\\zevudededudev\\", L"D:\\Apps\\zevudededudev"},
        {L"D:\\Apps\\ZEVudedEdudevOld", L"D:\\Apps\\ZEVudedEdudevOld\\ZEVudedEdudev"},
    };
    for (const auto& c : cases) EXPECT_EQ(PickedInstallFolder(c.picked), c.installFolder) << c.picked;
}

}  // namespace
