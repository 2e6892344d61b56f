// setup.exe /silent end to end, with test archives as its payload: what lands in the install
// folder, what the exit code says, and that no copy of the payload is written on the way.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_install.h"
#include "payload_fixtures.h"
#include "base/path_join.h"
#include "base/unique_resource.h"
#include "params/product.h"
#include "support/earlier_install.h"
#include "support/access_list.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "tree_compare.h"

namespace {

std::wstring Fixture(const std::wstring& name) { return std::wstring(kPayloadFixtures) + L"\\" + name; }

// The files below `folder` that hold exactly `bytes`.
std::vector<std::wstring> CopiesOf(const std::string& bytes, const std::wstring& folder) {
    std::vector<std::wstring> copies;
    for (const std::wstring& item : TreeItems(folder)) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(item.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || data.nFileSizeHigh != 0 ||
            data.nFileSizeLow != bytes.size()) {
            continue;
        }
        if (ReadOrEmpty(item) == bytes) copies.push_back(item);
    }
    return copies;
}

// The payload is unpacked where the running image holds it: no copy of it is ever written where
// another user could change or swap it before it is read (the temporary folder is the user's),
// and a file planted under the name an older copy had is left alone. Regression: the payload was
// copied to the temporary folder under a fixed name and unpacked from there.
TEST(SilentInstall, NoCopyOfThePayloadIsWrittenWhileItIsUnpacked) {
    const ScratchFolder parent(L"quillo-install-held-in-unpacking");
    const std::wstring planted = JoinPath(GetTempDirectory(), L"step_ZEVudedEdudev.tmp");
    ASSERT_TRUE(WriteWholeFile(planted, "planted"));
    const std::string payload = ReadOrEmpty(Fixture(L"good.7z"));
    const std::wstring installFolder = parent / L"ZEVudedEdudev";

    const ScratchFolder logFolder(L"quillo-install-held-log");
    const std::wstring log = logFolder / L"install.log";
    InstallHeldInItsUnpacking install(L"good", parent.path(), L"\"/log=" + log + L"\"");
    ASSERT_TRUE(install.started());
    // The step before the unpacking is logged; the unpacking's first line of output then holds it.
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (install.running() && GetTickCount64() < deadline &&
           ReadOrEmpty(log).find("step preparation: ") == std::string::npos) {
        Sleep(10);
    }
    ASSERT_TRUE(install.running() && GetTickCount64() < deadline) << install.Finish().output;
    EXPECT_EQ(CopiesOf(payload, GetTempDirectory()), std::vector<std::wstring>{});
    EXPECT_EQ(CopiesOf(payload, parent.path()), std::vector<std::wstring>{});

    const ChildResult run = install.Finish();
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_NE(run.output.find("Archive total size["), std::string::npos) << run.output;
    ExpectSameTree(Fixture(L"tree"), installFolder);
    EXPECT_EQ(CopiesOf(payload, GetTempDirectory()), std::vector<std::wstring>{});
    EXPECT_EQ(ReadOrEmpty(planted), "planted");
    DeleteFileW(planted.c_str());
}

// An item whose install path passes MAX_PATH is unpacked, and the permission walk reaches it.
// Regression: the per-user data file kept the install folder in the ANSI code page, so on a
// Western system "C:\软件 目录" came back as question marks, and an update without /dir went
// into the default folder as a second copy.
TEST(SilentInstall, AnUpdateWithoutDirFindsAFolderNamedOutsideTheCodePage) {
    const std::wstring parent = L"C:\\软件 目录";
    const std::wstring installFolder = parent + L"\\ZEVudedEdudev";
    const std::wstring userDataFile = UserDataFile(UserDataFolder(GetLocalAppDataPath()));
    DeleteFileW(userDataFile.c_str());
    ASSERT_TRUE(EnsureDirectory(parent));

    const ChildResult first = RunSetupVariant(L"good", parent);
    ASSERT_EQ(first.exitCode, ExitValue(ExitCode::Success)) << first.output;
    wchar_t recorded[1024] = {};
    GetPrivateProfileStringW(L"Globals", L"InstallPath", L"", recorded, 1024, userDataFile.c_str());
    EXPECT_EQ(std::wstring(recorded), installFolder);

    ASSERT_TRUE(DeleteFileW((installFolder + L"\\readme.txt").c_str()));
    const ChildResult update = RunChild(L"\"" + BuildBinFolder() + L"setup_good.exe\" /silent");
    EXPECT_EQ(update.exitCode, ExitValue(ExitCode::Success)) << update.output;
    ExpectSameTree(Fixture(L"tree"), installFolder);

    DeleteFileW(userDataFile.c_str());
    RemoveTree(parent);
}

TEST(SilentInstall, InstallsAnItemWhosePathPassesMaxPath) {
    const ScratchFolder parent(L"quillo-install-long");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    std::wstring item = installFolder;
    for (wchar_t letter = L'a'; letter <= L'f'; ++letter) item += L"\\" + std::wstring(45, letter);
    item += L"\\deep.txt";
    ASSERT_GT(item.size(), 260u);

    const ChildResult run = RunSetupVariant(L"long", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    // The test's own calls need the extended-length form to reach the item.
    const std::wstring extendedItem = L"\\\\?\\" + item;
    EXPECT_EQ(ReadOrEmpty(extendedItem), "long path item\n");
    ExpectOpenedToEveryone(extendedItem);
    RemoveTree(L"\\\\?\\" + installFolder);
}

TEST(SilentInstall, PutsEveryPayloadFileInPlace) {
    const ScratchFolder parent(L"quillo-install-good");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    // An older read-only copy at an item's path is replaced.
    ASSERT_TRUE(EnsureDirectory(installFolder));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n"));
    ASSERT_TRUE(RecordEarlierInstall(installFolder));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\readme.txt", "older copy"));
    ASSERT_TRUE(SetFileAttributesW((installFolder + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY));

    const ChildResult run = RunSetupVariant(L"good", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    ExpectSameTree(Fixture(L"tree"), installFolder);
}

TEST(SilentInstall, AFileHeldOpenFailsTheInstallAndSaysWhy) {
    const ScratchFolder parent(L"quillo-install-held-item");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    ASSERT_TRUE(EnsureDirectory(installFolder));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n"));
    ASSERT_TRUE(RecordEarlierInstall(installFolder));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\readme.txt", "held"));
    const UniqueFileHandle held(CreateFileW((installFolder + L"\\readme.txt").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());

    const ChildResult run = RunSetupVariant(L"good", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_NE(run.output.find("Can not delete output file"), std::string::npos) << run.output;
}

class FailedSilentInstall : public testing::TestWithParam<const wchar_t*> {};

// Each payload here must end the install as failed, with nothing written outside its folder.
TEST_P(FailedSilentInstall, ExitsWithInstallFailed) {
    const ScratchFolder parent(L"quillo-install-failed");
    const ChildResult run = RunSetupVariant(GetParam(), parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_FALSE(PathExists(parent / L"escape.txt"));
    EXPECT_FALSE(PathExists(L"C:\\escape.txt"));
}

INSTANTIATE_TEST_SUITE_P(Payloads, FailedSilentInstall,
                         testing::Values(L"missing", L"truncated", L"not7z", L"flipped", L"escape"));

}  // namespace
