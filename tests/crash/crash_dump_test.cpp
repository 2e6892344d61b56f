#include <gtest/gtest.h>

#include <windows.h>

#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "system/crash_dump.h"

namespace {

class CrashDump : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileW((BuildBinFolder() + L"crash_probe.exe").c_str(), probe_.c_str(), FALSE));
    }

    ChildResult Crash(const std::wstring& how = L"") const { return RunChild(L"\"" + probe_ + L"\" " + how, 30000); }

    ScratchFolder folder_{L"crash-dump"};
    std::wstring probe_ = folder_ / L"crash_probe.exe";
    std::wstring dump_ = probe_ + L".dmp";
};

TEST_F(CrashDump, AnAccessViolationOnAnotherThreadLeavesADumpBesideTheProgram) {
    const ChildResult run = Crash();
    ASSERT_TRUE(run.started);
    // Ended by the filter at once: no dialog keeps it waiting.
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION));
    std::string dump;
    ASSERT_TRUE(ReadWholeFile(dump_, dump));
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
}

// std::terminate would otherwise abort with no trace of where the exception came from.
TEST_F(CrashDump, AnExceptionNothingCatchesLeavesADumpToo) {
    const ChildResult run = Crash(L"throw");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, kTerminateExitCode);
    std::string dump;
    ASSERT_TRUE(ReadWholeFile(dump_, dump));
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
}

TEST_F(CrashDump, ASecondCrashReplacesTheEarlierDump) {
    ASSERT_TRUE(WriteWholeFile(dump_, std::string(1 << 20, 'x')));
    const ChildResult run = Crash();
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    std::string dump;
    ASSERT_TRUE(ReadWholeFile(dump_, dump));
    EXPECT_EQ(dump.substr(0, 4), "MDMP");
    EXPECT_EQ(dump.find("xxxxxxxx"), std::string::npos);
}

}  // namespace
