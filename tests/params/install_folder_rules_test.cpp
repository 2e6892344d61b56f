/*
 * Exercises the install folder rules as functions of text alone. Typed text is tidied and screened
 * before anything is resolved. A resolved path, with its link and contents flags, is judged
 * against a fixed set of system folders. A folder picked in a dialog gets the product folder
 * appended. kSystem fixes the system folders the rules compare against, so no verdict here depends
 * on the machine or touches the disk.
 */
#include "params/install_folder_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// As a 32-bit process on a 64-bit Wine names them once resolved.
const SystemFolders kSystem{
    .windows = L"C:\\windows",
    .programFolders = {L"C:\\Program Files (x86)", L"C:\\Program Files (x86)\\Common Files", L"C:\\ProgramData",
                       L"C:\\Program Files", L"C:\\Program Files\\Common Files"},
    .users = L"C:\\users",
    .profiles = {L"C:\\users\\bob", L"D:\\Profiles\\alice"},
};

using enum InstallFolderVerdict;

// Only the path is set; the link and foreign-files flags keep their defaults, so these cases judge
// the path alone.
InstallFolderOnDisk Folder(const std::wstring& finalPath) { return InstallFolderOnDisk{.finalPath = finalPath}; }

// The Windows folder refuses everything below it, while the program folders and ProgramData refuse
// only themselves: C:\Program Files (x86)\ZEVudedEdudev is accepted, but C:\Program Files (x86) is
// not. Matches ignore case and a trailing backslash, and work per path component, so
// D:\Profiles\alice2 passes although its text starts with D:\Profiles\alice.
TEST(InstallFolderRules, RefusesWhatWouldOpenADriveOrASystemTreeToEveryone) {
    const struct {
        const wchar_t* finalPath;
        InstallFolderVerdict expected;
    } cases[] = {
        {L"D:\\Apps\\ZEVudedEdudev", Accepted},
        {L"C:\\Program Files (x86)\\ZEVudedEdudev", Accepted},
        {L"C:\\Program Files\\ZEVudedEdudev", Accepted},
        {L"C:\\ProgramData\\ZEVudedEdudev", Accepted},
        {L"C:\\软件 目录", Accepted},
        {L"C:\\windowsApps", Accepted},  // only a name alike
        {L"\\\\?\\D:\\Apps", Accepted},
        // Relative, root-relative and drive-relative paths.
        {L"", Relative},
        {L"Apps", Relative},
        {L"..\\Apps", Relative},
        {L"\\Apps", Relative},
        {L"C:", Relative},
        {L"C:Apps", Relative},
        // Shares, however written.
        {L"\\\\server\\share\\Apps", NetworkPath},
        {L"\\\\localhost\\C$\\Apps", NetworkPath},
        {L"\\\\?\\UNC\\server\\share\\Apps", NetworkPath},
        {L"\\\\server", NetworkPath},
        // Roots.
        {L"C:\\", DriveRoot},
        {L"\\\\?\\C:\\", DriveRoot},
        {L"\\\\.\\C:\\", DriveRoot},
        // The Windows tree; the other system folders themselves only.
        {L"C:\\windows", SystemFolder},
        {L"c:\\WINDOWS\\System32\\Apps", SystemFolder},
        {L"\\\\?\\C:\\windows\\Temp", SystemFolder},
        {L"C:\\Program Files (x86)", SystemFolder},
        {L"C:\\Program Files (x86)\\", SystemFolder},
        {L"C:\\program files", SystemFolder},
        {L"C:\\Program Files\\Common Files", SystemFolder},
        {L"C:\\Program Files (x86)\\Common Files", SystemFolder},
        {L"C:\\ProgramData", SystemFolder},
        // The Users folder, each folder in it, and each profile wherever it lies, with all below
        // it: its user owns it and can swap any folder in it for a link.
        {L"C:\\users", ProfileFolder},
        {L"C:\\users\\bob\\Apps", ProfileFolder},
        {L"D:\\Profiles\\alice\\Apps\\Deeper", ProfileFolder},
        {L"D:\\Profiles\\alice2", Accepted},  // only a name alike
        {L"C:\\Users\\bob", ProfileFolder},
        {L"C:\\users\\Public", ProfileFolder},
        {L"D:\\Profiles\\alice", ProfileFolder},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckInstallFolder(Folder(c.finalPath), kSystem), c.expected) << c.finalPath;
}

// What the folder itself holds or is, wherever it lies; a system folder is refused as that first.
TEST(InstallFolderRules, RefusesALinkAndSomeoneElsesFiles) {
    // The cases fix the order of refusals: SystemFolder wins over Link, and Link wins over
    // ForeignFiles when both flags are set.
    const struct {
        InstallFolderOnDisk folder;
        InstallFolderVerdict expected;
    } cases[] = {
        {{.finalPath = L"C:\\Tools\\ZEVudedEdudev", .isLink = true}, Link},
        {{.finalPath = L"C:\\Tools\\ZEVudedEdudev", .holdsOtherFiles = true}, ForeignFiles},
        {{.finalPath = L"C:\\Tools\\ZEVudedEdudev", .isLink = true, .holdsOtherFiles = true}, Link},
        {{.finalPath = L"C:\\windows\\ZEVudedEdudev", .isLink = true}, SystemFolder},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckInstallFolder(c.folder, kSystem), c.expected) << c.folder.finalPath;
}

// Dot segments are left for resolution, so C:\Windows\..\Apps passes here and is judged once
// resolved. A path of 40003 characters is TooLong both as text and when resolved.
TEST(InstallFolderRules, TextAloneRefusesWhatNeedNotBeResolved) {
    const struct {
        std::wstring typed;
        InstallFolderVerdict expected;
    } cases[] = {
        {L"D:\\Apps", Accepted},
        {L"C:\\Windows\\..\\Apps", Accepted},  // resolved later, as every call would resolve it
        {L"Apps", Relative},
        {L"\\\\localhost\\C$\\Windows", NetworkPath},
        {L"C:\\" + std::wstring(40000, L'a'), TooLong},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckInstallFolderText(c.typed), c.expected) << c.typed.substr(0, 40);
    EXPECT_EQ(CheckInstallFolder(Folder(L"C:\\" + std::wstring(40000, L'a')), kSystem), TooLong);
}

// With no system folders known, the Windows folder is accepted, yet a drive root is still refused
// because that rule needs no list.
TEST(InstallFolderRules, SystemFoldersTheSystemCannotTellAreNoRule) {
    EXPECT_EQ(CheckInstallFolder(Folder(L"C:\\windows"), SystemFolders{}), Accepted);
    EXPECT_EQ(CheckInstallFolder(Folder(L"C:\\"), SystemFolders{}), DriveRoot);
}

TEST(InstallFolderRules, NormalisesTheTypedText) {
    EXPECT_EQ(NormalizeTypedFolder(L"  D:/Apps/Quillo \\ "), L"D:\\Apps\\Quillo");
    EXPECT_EQ(NormalizeTypedFolder(L"\\\\?\\D:\\Apps\\"), L"D:\\Apps");
    EXPECT_EQ(NormalizeTypedFolder(L"\\\\.\\D:\\Apps"), L"D:\\Apps");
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
