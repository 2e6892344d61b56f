#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/access_list.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "system/crash_dump.h"

namespace {

// The path after "crash dump: " in a UTF-8 log; empty when the log names no dump.
std::wstring DumpNamedIn(const std::string& log) {
    const std::string marker = "crash dump: ";
    const std::size_t start = log.find(marker);
    if (start == std::string::npos) return {};
    const std::size_t end = log.find("\r\n", start);
    const std::string path = log.substr(start + marker.size(), end - start - marker.size());
    std::wstring wide(path.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

class CrashDump : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileW((BuildBinFolder() + L"crash_probe.exe").c_str(), probe_.c_str(), FALSE));
    }
    void TearDown() override {
        for (const std::wstring& dump : dumps_) DeleteFileW(dump.c_str());
    }

    // Crashes the probe and returns the dump its log names, checked: where only administrators can
    // read it, a minidump, and nothing left beside the program.
    std::wstring CrashAndFindDump(const std::wstring& how, unsigned long exitCode) {
        DeleteFileW(log_.c_str());
        const ChildResult run = RunChild(L"\"" + probe_ + L"\" \"" + log_ + L"\" " + how, 30000);
        EXPECT_TRUE(run.started);
        // Ended by the filter at once: no dialog keeps it waiting.
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, exitCode);
        std::string log;
        EXPECT_TRUE(ReadWholeFile(log_, log));
        const std::wstring dump = DumpNamedIn(log);
        EXPECT_FALSE(dump.empty()) << log;
        if (dump.empty()) return dump;
        dumps_.push_back(dump);
        EXPECT_NE(dump.find(L"\\ZEVudedEdudev Setup\\crash_probe-"), std::wstring::npos) << testing::PrintToString(dump);
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(dump, bytes));
        EXPECT_EQ(bytes.substr(0, 4), "MDMP");
        const std::optional<AccessList> list = ReadFileAccessList(dump);
        EXPECT_TRUE(list && list->present);
        if (list) {
            for (const AccessEntry& entry : list->entries) {
                for (const wchar_t* others : {kEveryone, L"S-1-5-32-545", L"S-1-5-11", L"S-1-5-4"}) {
                    EXPECT_NE(entry.sid, others) << testing::PrintToString(entry);
                }
            }
        }
        EXPECT_FALSE(PathExists(probe_ + L".dmp")) << "nothing beside the program, where others may write";
        return dump;
    }

    ScratchFolder folder_{L"crash-dump"};
    std::wstring probe_ = folder_ / L"crash_probe.exe";
    std::wstring log_ = folder_ / L"install.log";
    std::vector<std::wstring> dumps_;
};

TEST_F(CrashDump, AnAccessViolationOnAnotherThreadLeavesADumpOnlyAdministratorsCanRead) {
    CrashAndFindDump(L"", static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION));
}

// std::terminate would otherwise abort with no trace of where the exception came from.
TEST_F(CrashDump, AnExceptionNothingCatchesLeavesADumpToo) {
    CrashAndFindDump(L"throw", kTerminateExitCode);
}

// Each crash writes a file of its own: an earlier dump is kept, never replaced or written through.
TEST_F(CrashDump, ASecondCrashKeepsTheEarlierDump) {
    const std::wstring first = CrashAndFindDump(L"", static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION));
    std::string firstBytes;
    ASSERT_TRUE(ReadWholeFile(first, firstBytes));
    const std::wstring second = CrashAndFindDump(L"", static_cast<unsigned long>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_NE(first, second);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(first, bytes) && bytes == firstBytes);
}

}  // namespace
