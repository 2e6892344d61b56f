// The words a failure is reported in: every kind names what failed, and its details reach both
// the wizard's Chinese text and the line the silent run prints and logs.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "engine/failure_diagnosis.h"
#include "engine/install_failure.h"
#include "frame/exit_code.h"

namespace {

// A failure with the details a case gives; the rest stay empty.
InstallFailure Failure(FailureKind kind, std::wstring path = {}, unsigned long error = 0, std::wstring errorText = {},
                       std::vector<std::wstring> holders = {}) {
    // Each of these four fields is overwritten by its argument, empty defaults included. A case
    // sees exactly what it passed; only the fields not set here come from FailureOf.
    InstallFailure failure = FailureOf(kind);
    failure.path = std::move(path);
    failure.systemError = error;
    failure.systemErrorText = std::move(errorText);
    failure.holders = std::move(holders);
    return failure;
}

// Disk-space failures also carry the two byte counts. The plain line shows them as exact bytes and
// the Chinese text as scaled sizes, which the disk-space test below checks.
InstallFailure DiskFailure(std::wstring path, std::uint64_t needed, std::uint64_t free) {
    InstallFailure failure = Failure(FailureKind::NotEnoughDiskSpace, std::move(path));
    failure.bytesNeeded = needed;
    failure.bytesFree = free;
    return failure;
}

struct FailureCase {
    const char* name;
    InstallFailure failure;
    // Texts that must appear in both descriptions (paths, sizes, the system's words, holders).
    std::vector<std::wstring> details;
    // The words the plain line must begin with, naming what failed; the Chinese text is checked
    // only for the details.
    std::wstring plainStart;
    // Among these cases, only AnotherInstallRunning and Cancelled map to codes of their own; every
    // other kind expects InstallFailed.
    ExitCode exitCode;
};

class FailureTexts : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTexts, NameWhatFailedAndCarryEveryDetail) {
    const FailureCase& c = GetParam();
    const std::wstring chinese = ChineseFailureText(c.failure);
    const std::wstring plain = PlainFailureText(c.failure);
    EXPECT_TRUE(plain.starts_with(c.plainStart)) << c.name;
    // One line for the console and the log, whatever the details hold.
    EXPECT_EQ(plain.find(L'\n'), std::wstring::npos) << c.name;
    // Each detail is found by substring search. The folder case needs the code written as "(5)"
    // with its parentheses, while for error 1812 the digits anywhere in the text are enough.
    for (const std::wstring& detail : c.details) {
        EXPECT_NE(chinese.find(detail), std::wstring::npos) << c.name;
        EXPECT_NE(plain.find(detail), std::wstring::npos) << c.name;
    }
    // The exit code depends on the kind alone, whatever details the failure carries.
    EXPECT_EQ(ExitCodeForFailure(c.failure.kind), c.exitCode) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, FailureTexts,
    testing::Values(
        FailureCase{"payload unreadable",
                    Failure(FailureKind::PayloadUnreadable, L"", 1812, L"资源不存在"),
                    {L"资源不存在", L"1812"}, L"the payload could not be read", ExitCode::InstallFailed},
        FailureCase{"payload damaged", Failure(FailureKind::PayloadDamaged), {}, L"the payload is damaged",
                    ExitCode::InstallFailed},
        FailureCase{"disk space",
                    DiskFailure(L"Q:\\Apps\\", 9000000, 2000),
                    {L"Q:\\Apps\\"}, L"not enough disk space", ExitCode::InstallFailed},
        FailureCase{"folder",
                    Failure(FailureKind::FolderNotWritable, L"D:\\只读\\ZEVudedEdudev", 5, L"Access denied"),
                    {L"D:\\只读\\ZEVudedEdudev", L"Access denied", L"(5)"}, L"the folder cannot be written",
                    ExitCode::InstallFailed},
        FailureCase{"file in use, holders known",
                    Failure(FailureKind::FileInUse, L"C:\\P\\RecordMain.exe", 32, L"",
                            {L"Editor (pid 7)", L"录制 (pid 9)"}),
                    {L"C:\\P\\RecordMain.exe", L"Editor (pid 7)", L"录制 (pid 9)"}, L"a file is in use",
                    ExitCode::InstallFailed},
        FailureCase{"file in use, holders unknown", Failure(FailureKind::FileInUse, L"C:\\P\\a.dll"),
                    {L"C:\\P\\a.dll"}, L"a file is in use", ExitCode::InstallFailed},
        FailureCase{"another install", Failure(FailureKind::AnotherInstallRunning), {}, L"another install is running",
                    ExitCode::AnotherInstallRunning},
        FailureCase{"cancelled", Failure(FailureKind::Cancelled), {}, L"the user cancelled", ExitCode::UserCancelled},
        FailureCase{"not started", Failure(FailureKind::NotStarted), {}, L"the install could not start",
                    ExitCode::InstallFailed}),
    [](const testing::TestParamInfo<FailureCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character turns
        // into '_'; "file in use, holders known" becomes "file_in_use__holders_known".
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(FailureTexts, DiskSpaceGivesExactBytesInThePlainLineAndReadableSizesInChinese) {
    // 5767168 is 5.5 × 1048576 and 1536 is 1.5 × 1024, so each scales to a one-decimal size in its
    // own unit.
    const InstallFailure failure = DiskFailure(L"Q:\\", 5767168, 1536);
    EXPECT_NE(PlainFailureText(failure).find(L"5767168 bytes needed, 1536 bytes free"), std::wstring::npos);
    const std::wstring chinese = ChineseFailureText(failure);
    EXPECT_NE(chinese.find(L"5.5 MB"), std::wstring::npos) << chinese;
    EXPECT_NE(chinese.find(L"1.5 KB"), std::wstring::npos) << chinese;
}

TEST(ReadableByteCount, ChoosesTheUnitAtEachBoundary) {
    // Below 1024 the count stays in bytes, and 1024 starts KB with one decimal, yet 10 KB shows
    // none. 1048575 rounds to 1024 KB without moving up to MB. UINT64_MAX, just under 2^24 TB,
    // stays in TB as 16777216, so TB is the largest unit.
    const std::vector<std::pair<std::uint64_t, std::wstring>> cases = {
        {0, L"0 bytes"},          {1023, L"1023 bytes"},   {1024, L"1.0 KB"},
        {10 * 1024, L"10 KB"},    {1048575, L"1024 KB"},   {1048576, L"1.0 MB"},
        {UINT64_MAX, L"16777216 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ReadableByteCount(bytes), text) << bytes;
}

TEST(RequiredDiskSpace, AddsTheMarginWithoutWrappingAround) {
    EXPECT_EQ(RequiredDiskSpace(0), kDiskSpaceMargin);
    EXPECT_EQ(RequiredDiskSpace(1000), 1000 + kDiskSpaceMargin);
    // With UINT64_MAX - 1 the sum would wrap past zero; it must stop at UINT64_MAX instead, so a
    // huge payload never seems to need little space.
    EXPECT_EQ(RequiredDiskSpace(UINT64_MAX - 1), UINT64_MAX);
}

}  // namespace
