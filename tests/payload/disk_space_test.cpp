// A silent install onto a drive too small for the product: refused with the sizes, before any
// product program is ended and before anything is written there. The drive is a small file system
// that disk_space_test.sh maps to a Wine drive letter, named by QUILLO_TEST_SMALL_DRIVE.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/demo_programs.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"

namespace {

std::wstring SmallDrive() {
    wchar_t drive[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"QUILLO_TEST_SMALL_DRIVE", drive, 16);
    return length > 0 && length < 16 ? std::wstring(drive, length) : std::wstring();
}

TEST(DiskSpace, ASmallDriveIsRefusedBeforeAnyProgramIsEndedOrFileWritten) {
    const std::wstring drive = SmallDrive();
    ASSERT_FALSE(drive.empty()) << "run through disk_space_test.sh";
    const ScratchFolder scratch(L"quillo-disk-space");
    // A product program still running from an earlier install elsewhere: the refusal leaves it be.
    ASSERT_TRUE(CopyDemoProgram(L"RecordMain.exe", scratch.path(), L"RecordMain.exe"));
    const UniqueHandle running = StartProgram(L"\"" + scratch / L"RecordMain.exe" + L"\" --stay");
    ASSERT_TRUE(running);
    ASSERT_EQ(WaitForDemoLog(scratch.path(), 1).size(), 1u);

    const std::wstring log = scratch / L"run.log";
    const ChildResult run = RunSetupVariant(L"good", drive + L"\\Apps", L"\"/log=" + log + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_NE(run.output.find("Install failed: not enough disk space for " + std::string(drive.begin(), drive.end()) +
                              "\\Apps\\ZEVudedEdudev\\: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" bytes needed, "), std::string::npos) << run.output;

    EXPECT_EQ(WaitForSingleObject(running.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a product program was ended";
    TerminateProcess(running.get(), 0);
    WaitForSingleObject(running.get(), 5000);
    EXPECT_FALSE(IsDirectoryPath(drive + L"\\Apps")) << "the refused install made its folder";

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(log, bytes));
    EXPECT_NE(bytes.find("failed: not enough disk space"), std::string::npos) << bytes;
    EXPECT_TRUE(bytes.ends_with("exit code: 1603\r\n")) << bytes;
}

}  // namespace
