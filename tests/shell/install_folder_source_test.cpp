// Where a silent run installs, end to end: the install folder comes from /dir, the product key,
// the user data file and the default, in that order, and every candidate passes the install
// folder rule on disk first. A refused /dir ends the run with 1639 before anything is touched; a
// refused record is passed over. Run with a folder link planted (with_planted_link.sh).

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "params/product.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

constexpr const wchar_t* kProductKey = L"SoftWare\\ZEVudedEdudev";

std::wstring PlantedLink() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"QUILLO_TEST_PLANTED_LINK", path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(path, length);
}

std::wstring ParentOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring ShortName(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(shortPath, length);
}

std::wstring SpecialFolder(int csidl) { return TryGetSpecialFolder(csidl).value_or(L""); }

std::wstring UserDataFilePath() { return UserDataFile(UserDataFolder(GetLocalAppDataPath())); }

// The product key's "InstallPath" as the uninstall entry writes it; an empty folder removes it.
void RecordInProductKey(const std::wstring& folder) {
    UniqueRegistryKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    if (folder.empty()) {
        RegDeleteValueW(key.get(), L"InstallPath");
    } else {
        RegSetValueExW(key.get(), L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    }
}

// The user data file's "InstallPath"; an empty folder removes the file.
void RecordInUserDataFile(const std::wstring& folder) {
    const std::wstring file = UserDataFilePath();
    DeleteFileW(file.c_str());
    if (folder.empty()) return;
    ASSERT_TRUE(EnsureDirectory(ParentOf(file)));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Globals", L"InstallPath", folder.c_str(), file.c_str()));
}

// Every name in both Program Files folders and in their product folders: what a refused or
// passed-over folder must leave as it was.
std::vector<std::wstring> ProgramFilesNames() {
    std::vector<std::wstring> names;
    for (const std::wstring& root : {std::wstring(L"C:\\Program Files"), SpecialFolder(CSIDL_PROGRAM_FILESX86)}) {
        for (const std::wstring& folder : {root, root + L"\\ZEVudedEdudev"}) {
            WIN32_FIND_DATAW found{};
            const UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
            if (!search) continue;
            do names.push_back(folder + L"\\" + found.cFileName);
            while (FindNextFileW(search.get(), &found));
        }
    }
    return names;
}

std::string ReadLog(const std::wstring& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

class InstallFolderSource : public testing::Test {
protected:
    void SetUp() override {
        RecordInProductKey(L"");
        RecordInUserDataFile(L"");
    }
    void TearDown() override {
        RecordInProductKey(L"");
        RecordInUserDataFile(L"");
    }

    ChildResult RunSilent(const wchar_t* variant, const std::wstring& arguments) {
        DeleteFileW(log_.c_str());
        return RunChild(L"\"" + BuildBinFolder() + L"setup_" + variant + L".exe\" /silent \"/log=" + log_ + L"\"" +
                        arguments);
    }

    ScratchFolder scratch_{L"quillo-folder-source"};
    const std::wstring log_ = scratch_ / L"run.log";
};

TEST_F(InstallFolderSource, ARefusedDirExitsWith1639AndTouchesNothing) {
    const std::wstring link = PlantedLink();
    ASSERT_FALSE(link.empty()) << "run through with_planted_link.sh";
    const std::wstring foreignParent = scratch_ / L"foreign";
    ASSERT_TRUE(EnsureDirectory(foreignParent + L"\\ZEVudedEdudev"));
    ASSERT_TRUE(WriteWholeFile(foreignParent + L"\\ZEVudedEdudev\\someone-elses.txt", "theirs"));
    const std::vector<std::wstring> programFilesBefore = ProgramFilesNames();

    for (const std::wstring& parent :
         {std::wstring(L"\\\\?\\C:\\Windows"), std::wstring(L"C:\\Users\\..\\Windows"), std::wstring(L"c:\\WINDOWS\\SYSTEM32"),
          ShortName(SpecialFolder(CSIDL_WINDOWS)) + L"\\.", std::wstring(L"\\\\localhost\\C$\\Windows"),
          std::wstring(L"\\\\localhost\\C$\\Program Files (x86)"), ParentOf(link), foreignParent, std::wstring(L"Apps"),
          std::wstring(L"C:Apps")}) {
        const ChildResult run = RunSilent(L"good", L" \"/dir=" + parent + L"\"");
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InvalidCommandLineArgument)) << testing::PrintToString(parent) << run.output;
        EXPECT_NE(run.output.find("Install failed: the install folder "), std::string::npos) << run.output;
        const std::string log = ReadLog(log_);
        EXPECT_NE(log.find("is refused: "), std::string::npos) << log;
        EXPECT_NE(log.find("exit code: 1639"), std::string::npos) << log;
    }
    EXPECT_EQ(ProgramFilesNames(), programFilesBefore);
    EXPECT_FALSE(PathExists(L"C:\\Windows\\ZEVudedEdudev"));
    EXPECT_FALSE(PathExists(BuildBinFolder() + L"Apps")) << "a relative folder makes no folder";
    EXPECT_FALSE(PathExists(link + L"\\readme.txt")) << "nothing went through the link";
    EXPECT_FALSE(PathExists(foreignParent + L"\\ZEVudedEdudev\\readme.txt"));
    EXPECT_FALSE(PathExists(UserDataFilePath())) << "a refused run records nothing";
}

// Each recorded folder is one the rule refuses: the run goes on to the next source. The runs carry
// no payload, so they stop before anything is installed, and the log tells which folder they took.
TEST_F(InstallFolderSource, ARecordedFolderTheRuleRefusesIsPassedOver) {
    const std::wstring foreign = scratch_ / L"foreign";
    ASSERT_TRUE(EnsureDirectory(foreign));
    ASSERT_TRUE(WriteWholeFile(foreign + L"\\someone-elses.txt", "theirs"));
    const std::wstring programFilesX86 = SpecialFolder(CSIDL_PROGRAM_FILESX86);
    const std::vector<std::wstring> programFilesBefore = ProgramFilesNames();

    for (const std::wstring& recorded :
         {std::wstring(L"C:\\Program Files"), programFilesX86 + L"\\.", ShortName(programFilesX86),
          std::wstring(L"C:\\Users\\..\\Windows"), std::wstring(L"\\\\?\\C:\\Windows"), std::wstring(L"C:\\WINDOWS"),
          std::wstring(L"\\\\localhost\\C$\\Windows"), PlantedLink(), foreign,
          std::wstring(L"C:\\") + std::wstring(40000, L'a')}) {
        RecordInUserDataFile(recorded);
        const ChildResult run = RunSilent(L"missing", L"");
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
        const std::string log = ReadLog(log_);
        EXPECT_NE(log.find("from the user data file is refused: "), std::string::npos) << log.substr(0, 2000);
        EXPECT_NE(log.find(" from the default"), std::string::npos) << log.substr(0, 2000);
    }
    EXPECT_EQ(ProgramFilesNames(), programFilesBefore);
    EXPECT_FALSE(PathExists(PlantedLink() + L"\\ZEVudedEdudevUserVersion.ini"));
    EXPECT_FALSE(PathExists(foreign + L"\\ZEVudedEdudevUserVersion.ini"));
}

TEST_F(InstallFolderSource, TheProductKeysFolderComesBeforeTheUserDataFiles) {
    const std::wstring fromKey = scratch_ / L"from key";
    const std::wstring fromFile = scratch_ / L"from file";
    ASSERT_TRUE(EnsureDirectory(fromKey));
    ASSERT_TRUE(EnsureDirectory(fromFile));
    // The key records the folder with a trailing backslash, as the uninstall entry writes it.
    RecordInProductKey(fromKey + L"\\");
    RecordInUserDataFile(fromFile);
    const ChildResult run = RunSilent(L"good", L"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_TRUE(IsFilePath(fromKey + L"\\readme.txt"));
    EXPECT_FALSE(PathExists(fromFile + L"\\readme.txt"));
    wchar_t recorded[1024] = {};
    GetPrivateProfileStringW(L"Globals", L"InstallPath", L"", recorded, 1024, UserDataFilePath().c_str());
    EXPECT_EQ(std::wstring(recorded), fromKey) << "the data file records the folder installed";

    // A key whose folder the rule refuses, or that has gone, gives way to the data file's.
    for (const std::wstring& keyFolder : {std::wstring(L"C:\\Windows\\"), scratch_ / L"gone\\"}) {
        RecordInProductKey(keyFolder);
        RecordInUserDataFile(fromFile);
        const ChildResult next = RunSilent(L"missing", L"");
        EXPECT_EQ(next.exitCode, ExitValue(ExitCode::InstallFailed)) << next.output;
        const std::string log = ReadLog(log_);
        EXPECT_NE(log.find("from the product key "), std::string::npos) << log;
        EXPECT_NE(log.find("install folder from the user data file: "), std::string::npos) << log;
    }
}

// The prefix's default install folder set aside while a test puts its own there, and put back
// however the test ends.
class DefaultFolderSetAside {
public:
    DefaultFolderSetAside() {
        if (PathExists(folder_)) MoveFileW(folder_.c_str(), setAside_.c_str());
    }
    ~DefaultFolderSetAside() {
        RemoveTree(folder_);
        if (PathExists(setAside_)) MoveFileW(setAside_.c_str(), folder_.c_str());
    }
    const std::wstring& folder() const { return folder_; }

private:
    const std::wstring folder_ = GetProgramFilesPath() + L"\\ZEVudedEdudev";
    const std::wstring setAside_ = folder_ + L".set-aside-by-test";
};

// With no /dir and nothing recorded the default's verdict stands: a default folder holding someone
// else's files fails the silent run, which touches nothing.
TEST_F(InstallFolderSource, ARefusedDefaultFolderFailsTheSilentRunUntouched) {
    const DefaultFolderSetAside defaultFolder;
    ASSERT_FALSE(PathExists(defaultFolder.folder()));
    ASSERT_TRUE(EnsureDirectory(defaultFolder.folder()));
    ASSERT_TRUE(WriteWholeFile(defaultFolder.folder() + L"\\someone-elses.txt", "theirs"));

    const ChildResult run = RunSilent(L"good", L"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_NE(run.output.find("from the default is refused: it holds other files"), std::string::npos) << run.output;
    EXPECT_FALSE(PathExists(defaultFolder.folder() + L"\\readme.txt"));
    EXPECT_FALSE(PathExists(defaultFolder.folder() + L"\\ZEVudedEdudevUserVersion.ini"));
}

}  // namespace
