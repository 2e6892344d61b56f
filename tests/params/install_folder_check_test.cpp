// The install folder rule on disk, under Wine: every spelling of a refused folder is seen through,
// and an accepted folder comes back as the file system names it. Run with a folder link planted
// (with_planted_link.sh).

#include "params/install_folder_check.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reporting/user_data_file.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "system/link_safe_files.h"

namespace {

using enum InstallFolderVerdict;

// A path with_planted_link.sh planted, from its environment value.
std::wstring Planted(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

// The short 8.3 name the file system gives `path`, as a user could type it.
std::wstring ShortName(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(shortPath, length);
}

std::wstring ProgramFilesX86() { return TryGetSpecialFolder(CSIDL_PROGRAM_FILESX86).value_or(L""); }

TEST(InstallFolderCheck, SeesThroughEveryDisguiseOfARefusedFolder) {
    const std::wstring link = Planted(L"QUILLO_TEST_PLANTED_LINK");
    ASSERT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u)
        << "run through with_planted_link.sh: " << testing::PrintToString(link);
    const std::wstring shortProgramFiles = ShortName(ProgramFilesX86());
    ASSERT_NE(shortProgramFiles.find(L'~'), std::wstring::npos) << testing::PrintToString(shortProgramFiles);
    const ScratchFolder foreign(L"quillo-folder-foreign");
    ASSERT_TRUE(WriteWholeFile(foreign / L"someone-elses.txt", "theirs"));
    // A folder a user made beforehand, posing as an earlier install with a version file beside
    // their library: no install record names it.
    const ScratchFolder posing(L"quillo-folder-posing");
    ASSERT_TRUE(WriteWholeFile(posing / L"ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0\r\n"));
    ASSERT_TRUE(WriteWholeFile(posing / L"version.dll", "MZ"));

    const struct {
        std::wstring typed;
        InstallFolderVerdict expected;
    } cases[] = {
        {L"C:\\Program Files", SystemFolder},  // the 64-bit one, which a 32-bit shell does not name
        {L"C:\\Program Files\\Common Files", SystemFolder},
        {ProgramFilesX86() + L"\\.", SystemFolder},
        {shortProgramFiles, SystemFolder},
        {L"c:\\PROGRAM FILES (X86)", SystemFolder},
        {L"C:\\ProgramData\\..\\ProgramData", SystemFolder},
        {L"C:\\Users\\..\\Windows", SystemFolder},
        {L"\\\\?\\C:\\Windows", SystemFolder},
        {L"\\\\.\\C:\\WINDOWS\\system32\\Apps", SystemFolder},
        {L"\\\\localhost\\C$\\Windows", NetworkPath},
        {L"\\\\?\\UNC\\localhost\\C$\\Apps", NetworkPath},
        {L"C:\\USERS", ProfileFolder},
        {L"C:\\users\\Public\\.", ProfileFolder},
        {L"C:\\Windows\\..", DriveRoot},
        {L"Apps", Relative},
        {L"C:Apps", Relative},
        {link, Link},
        {foreign.path(), ForeignFiles},
        {posing.path(), ForeignFiles},
        {GetTempDirectory() + L"Apps", ProfileFolder},  // below a profile, however deep
        {L"C:\\" + std::wstring(40000, L'a'), TooLong},
    };
    for (const auto& c : cases) {
        const CheckedInstallFolder checked = CheckInstallFolderOnDisk(c.typed, std::nullopt);
        EXPECT_EQ(checked.verdict, c.expected) << testing::PrintToString(c.typed.substr(0, 80));
        EXPECT_EQ(checked.folder, c.typed) << "a refused folder is reported as given";
    }
}

TEST(InstallFolderCheck, AcceptsAFolderAsTheFileSystemNamesIt) {
    const ScratchFolder scratch(L"quillo-folder-accepted");
    const std::wstring earlier = scratch / L"Earlier";
    ASSERT_TRUE(EnsureDirectory(earlier + L"\\data"));
    ASSERT_TRUE(WriteWholeFile(earlier + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0\r\n"));
    ASSERT_TRUE(EnsureDirectory(scratch / L"Empty"));
    std::wstring lowerCase = scratch.path();
    for (wchar_t& c : lowerCase) c = static_cast<wchar_t>(towlower(c));

    const struct {
        std::wstring typed;
        std::wstring folder;
        bool exists;
    } cases[] = {
        {ShortName(ProgramFilesX86()) + L"\\ZEVudedEdudev", ProgramFilesX86() + L"\\ZEVudedEdudev", false},
        {earlier, earlier, true},  // the folder the install record names, files and all
        {scratch / L"Empty\\", scratch / L"Empty", true},
        {lowerCase + L"\\empty", scratch / L"Empty", true},
        {scratch / L"Earlier\\..\\New\\Deeper", scratch / L"New\\Deeper", false},
        {L"\\\\?\\" + scratch / L"New", scratch / L"New", false},
    };
    for (const auto& c : cases) {
        const CheckedInstallFolder checked = CheckInstallFolderOnDisk(c.typed, earlier);
        EXPECT_EQ(checked.verdict, Accepted) << testing::PrintToString(c.typed);
        EXPECT_EQ(checked.folder, c.folder) << testing::PrintToString(c.typed);
        EXPECT_EQ(checked.exists, c.exists) << testing::PrintToString(c.typed);
    }
    EXPECT_FALSE(PathExists(scratch / L"New")) << "checking makes nothing";
}

// A link in place of the version file, in a folder of someone else's files, is no earlier
// install: the folder is refused, and recording the version never writes through the link.
TEST(InstallFolderCheck, ALinkPosingAsTheVersionFileMarksNothing) {
    const std::wstring posing = Planted(L"QUILLO_TEST_LINKED_VERSION_FOLDER");
    const std::wstring versionFile = posing + L"\\ZEVudedEdudevUserVersion.ini";
    ASSERT_EQ(InspectEntry(versionFile), EntryKind::Link)
        << "run through with_planted_link.sh: " << testing::PrintToString(posing);
    std::string before;
    ASSERT_TRUE(ReadWholeFile(versionFile, before));

    EXPECT_EQ(CheckInstallFolderOnDisk(posing, std::nullopt).verdict, ForeignFiles);
    RecordInstalledVersion(posing);
    std::string after;
    EXPECT_TRUE(ReadWholeFile(versionFile, after) && after == before) << after;
}

}  // namespace
