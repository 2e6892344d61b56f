// setup.exe /silent end to end, with test archives as its payload: what lands in the install
// folder, what the exit code says, and what happens to the temporary payload file.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "held_file.h"
#include "payload_fixtures.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "system/path_join.h"
#include "system/unique_resource.h"
#include "tree_compare.h"

namespace {

constexpr unsigned long kInstallFailed = 1603;

std::wstring Fixture(const std::wstring& name) { return std::wstring(kPayloadFixtures) + L"\\" + name; }

std::wstring PayloadTempPath() { return JoinPath(GetTempDirectory(), L"step_ZEVudedEdudev.tmp"); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs setup_<variant>.exe /silent with `parent` as its /dir folder.
ChildResult RunSetupVariant(const std::wstring& variant, const std::wstring& parent) {
    return RunChild(L"\"" + BuildBinFolder() + L"setup_" + variant + L".exe\" /silent \"/dir=" + parent + L"\"");
}

std::string ReadOrEmpty(const std::wstring& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

TEST(SilentInstall, PutsEveryPayloadFileInPlaceAndLeavesThePayloadFileBehind) {
    const ScratchFolder parent(L"quillo-install-good");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    // An older read-only copy at an item's path is replaced.
    ASSERT_TRUE(EnsureDirectory(installFolder));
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
        EXPECT_TRUE(Exists(movedAside));
        EXPECT_TRUE(ReadOrEmpty(PayloadTempPath()) == ReadOrEmpty(Fixture(L"good.7z")));
        ExpectSameTree(Fixture(L"tree"), parent / L"ZEVudedEdudev");
    }
    DeleteFileW(movedAside.c_str());
}

TEST(SilentInstall, AFileHeldOpenFailsTheInstallAndSaysWhy) {
    const ScratchFolder parent(L"quillo-install-held-item");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    ASSERT_TRUE(EnsureDirectory(installFolder));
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
    EXPECT_FALSE(Exists(parent / L"escape.txt"));
    EXPECT_FALSE(Exists(L"C:\\escape.txt"));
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
