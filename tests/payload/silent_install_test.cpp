// setup.exe /silent end to end, with test archives as its payload: what lands in the install
// folder, what the exit code says, and what happens to the temporary payload file.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "held_file.h"
#include "held_install.h"
#include "payload_fixtures.h"
#include "base/path_join.h"
#include "base/unique_resource.h"
#include "params/product.h"
#include "support/access_list.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "tree_compare.h"

namespace {

constexpr unsigned long kInstallFailed = 1603;

std::wstring Fixture(const std::wstring& name) { return std::wstring(kPayloadFixtures) + L"\\" + name; }

std::wstring PayloadTempPath() { return JoinPath(GetTempDirectory(), L"step_ZEVudedEdudev.tmp"); }

// Runs setup_<variant>.exe /silent with `parent` as its /dir folder.
ChildResult RunSetupVariant(const std::wstring& variant, const std::wstring& parent) {
    return RunChild(L"\"" + BuildBinFolder() + L"setup_" + variant + L".exe\" /silent \"/dir=" + parent + L"\"");
}

std::string ReadOrEmpty(const std::wstring& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// True when `file` opens with `access`, sharing everything with whoever holds it.
bool CanOpen(const std::wstring& file, DWORD access) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    return UniqueFileHandle(CreateFileW(file.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr)).valid();
}

// One way another process could change or swap the payload archive before it is unpacked.
struct SwapAttempt {
    const char* name;
    std::function<bool(const std::wstring& payloadFile)> succeeded;
};

TEST(SilentInstall, NoOtherProcessCanChangeOrSwapThePayloadFileBeforeItIsUnpacked) {
    const ScratchFolder parent(L"quillo-install-held-in-unpacking");
    const std::wstring payloadFile = PayloadTempPath();
    const std::string payload = ReadOrEmpty(Fixture(L"good.7z"));
    DeleteFileW((payloadFile + L".remove").c_str());
    ASSERT_TRUE(DeleteFileW(payloadFile.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
    const std::wstring installFolder = parent / L"ZEVudedEdudev";

    InstallHeldInItsUnpacking install(L"good", parent.path());
    ASSERT_TRUE(install.started());
    // The whole payload written: from here until the last item is unpacked the installer holds the file.
    const ULONGLONG deadline = GetTickCount64() + 30000;
    for (WIN32_FILE_ATTRIBUTE_DATA data{}; install.running() && GetTickCount64() < deadline; Sleep(10)) {
        if (GetFileAttributesExW(payloadFile.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
            data.nFileSizeLow == payload.size()) {
            break;
        }
    }
    ASSERT_TRUE(install.running() && GetTickCount64() < deadline) << install.Finish().output;

    const std::wstring decoy = parent / L"decoy.7z";
    ASSERT_TRUE(WriteWholeFile(decoy, "not the payload"));
    const std::wstring renamed = parent / L"renamed.7z";
    const std::vector<SwapAttempt> attempts = {
        {"open it for writing", [](const std::wstring& file) { return CanOpen(file, GENERIC_WRITE); }},
        {"open it for deleting", [](const std::wstring& file) { return CanOpen(file, DELETE); }},
        {"write it anew", [](const std::wstring& file) { return WriteWholeFile(file, "swapped"); }},
        {"delete it", [](const std::wstring& file) { return DeleteFileW(file.c_str()) != FALSE; }},
        {"rename it away",
         [&renamed](const std::wstring& file) { return MoveFileExW(file.c_str(), renamed.c_str(), 0) != FALSE; }},
        {"rename another file over it",
         [&decoy](const std::wstring& file) {
             return MoveFileExW(decoy.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
         }},
    };
    for (const SwapAttempt& attempt : attempts) {
        EXPECT_FALSE(attempt.succeeded(payloadFile)) << attempt.name;
    }
    // Every attempt fell inside the unpacking: the install still runs, and has not written an item.
    EXPECT_TRUE(install.running());
    EXPECT_EQ(TreeItems(installFolder).size(), 2u) << "only the install folder itself and its version file";

    const ChildResult run = install.Finish();
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("Archive total size["), std::string::npos) << run.output;
    ExpectSameTree(Fixture(L"tree"), installFolder);
    EXPECT_TRUE(ReadOrEmpty(payloadFile) == payload) << "the payload file stays behind, as it was written";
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
    ASSERT_EQ(first.exitCode, 0u) << first.output;
    wchar_t recorded[1024] = {};
    GetPrivateProfileStringW(L"Globals", L"InstallPath", L"", recorded, 1024, userDataFile.c_str());
    EXPECT_EQ(std::wstring(recorded), installFolder);

    ASSERT_TRUE(DeleteFileW((installFolder + L"\\readme.txt").c_str()));
    const ChildResult update = RunChild(L"\"" + BuildBinFolder() + L"setup_good.exe\" /silent");
    EXPECT_EQ(update.exitCode, 0u) << update.output;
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
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    // The test's own calls need the extended-length form to reach the item.
    const std::wstring extendedItem = L"\\\\?\\" + item;
    EXPECT_EQ(ReadOrEmpty(extendedItem), "long path item\n");
    ExpectOpenedToEveryone(extendedItem);
    RemoveTree(L"\\\\?\\" + installFolder);
}

TEST(SilentInstall, PutsEveryPayloadFileInPlaceAndLeavesThePayloadFileBehind) {
    const ScratchFolder parent(L"quillo-install-good");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    // An older read-only copy at an item's path is replaced.
    ASSERT_TRUE(EnsureDirectory(installFolder));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n"));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\readme.txt", "older copy"));
    ASSERT_TRUE(SetFileAttributesW((installFolder + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY));

    const ChildResult run = RunSetupVariant(L"good", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    ExpectSameTree(Fixture(L"tree"), installFolder);
    EXPECT_TRUE(ReadOrEmpty(PayloadTempPath()) == ReadOrEmpty(Fixture(L"good.7z")));
}

// An older payload file that cannot be deleted is moved aside to a ".remove" name in the
// temporary folder, and a fresh one is written under the payload file's own name.
TEST(SilentInstall, MovesAHeldOlderPayloadFileAside) {
    const ScratchFolder parent(L"quillo-install-held-payload");
    const std::wstring movedAside = PayloadTempPath() + L".remove";
    DeleteFileW(movedAside.c_str());
    {
        const HeldImageFile older(PayloadTempPath());
        ASSERT_TRUE(older.held());
        const ChildResult run = RunSetupVariant(L"good", parent.path());
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_TRUE(PathExists(movedAside));
        EXPECT_TRUE(ReadOrEmpty(PayloadTempPath()) == ReadOrEmpty(Fixture(L"good.7z")));
        ExpectSameTree(Fixture(L"tree"), parent / L"ZEVudedEdudev");
    }
    DeleteFileW(movedAside.c_str());
}

TEST(SilentInstall, AFileHeldOpenFailsTheInstallAndSaysWhy) {
    const ScratchFolder parent(L"quillo-install-held-item");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    ASSERT_TRUE(EnsureDirectory(installFolder));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n"));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\readme.txt", "held"));
    const UniqueFileHandle held(CreateFileW((installFolder + L"\\readme.txt").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());

    const ChildResult run = RunSetupVariant(L"good", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, kInstallFailed) << run.output;
    EXPECT_NE(run.output.find("Can not delete output file"), std::string::npos) << run.output;
}

class FailedSilentInstall : public testing::TestWithParam<const wchar_t*> {};

// Each payload here must end the install as failed, with nothing written outside its folder.
TEST_P(FailedSilentInstall, ExitsWithInstallFailed) {
    const ScratchFolder parent(L"quillo-install-failed");
    const ChildResult run = RunSetupVariant(GetParam(), parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, kInstallFailed) << run.output;
    EXPECT_FALSE(PathExists(parent / L"escape.txt"));
    EXPECT_FALSE(PathExists(L"C:\\escape.txt"));
}

INSTANTIATE_TEST_SUITE_P(Payloads, FailedSilentInstall,
                         testing::Values(L"missing", L"truncated", L"not7z", L"flipped", L"escape"));

// Without a payload nothing is written: an older payload file stays as it was.
TEST(SilentInstall, AMissingPayloadLeavesTheOlderPayloadFileAlone) {
    const ScratchFolder parent(L"quillo-install-missing");
    ASSERT_TRUE(WriteWholeFile(PayloadTempPath(), "older payload"));
    const ChildResult run = RunSetupVariant(L"missing", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, kInstallFailed);
    EXPECT_EQ(ReadOrEmpty(PayloadTempPath()), "older payload");
}

}  // namespace
