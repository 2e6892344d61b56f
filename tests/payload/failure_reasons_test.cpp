// setup.exe /silent failing in each way it can be made to fail here: the exit code, the reason it
// prints beside the unpacking's lines, and the last lines of the log it was asked to write.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "support/earlier_install.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "params/product.h"

namespace {

// The log's lines without their time stamps ("hh:mm:ss.mmm "); empty when it has no BOM.
std::vector<std::string> LogLines(const std::wstring& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || !bytes.starts_with("\xEF\xBB\xBF")) return {};
    std::vector<std::string> lines;
    std::size_t start = 3;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = bytes.substr(start, end - start);
        lines.push_back(line.size() > 13 ? line.substr(13) : line);
    }
    return lines;
}

struct ProvokedFailure {
    const char* name;
    const wchar_t* variant;
    // Sets the scene in the scratch folder; returns what stays held until the run ends.
    std::function<UniqueFileHandle(const ScratchFolder&)> arrange;
    // The parent folder given with /dir, below the scratch folder.
    const wchar_t* dirBelowScratch;
    std::string reason;
    // Nothing may be made in the install folder when the payload fails its first check.
    bool folderUntouched;
};

UniqueFileHandle Nothing(const ScratchFolder&) { return {}; }

// An older copy of the product's readme, held open with no sharing by this (another) process.
UniqueFileHandle HeldReadme(const ScratchFolder& scratch) {
    const std::wstring folder = scratch / L"parent\\ZEVudedEdudev";
    EnsureDirectory(folder);
    WriteWholeFile(folder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n");
    RecordEarlierInstall(folder);
    WriteWholeFile(folder + L"\\readme.txt", "held");
    return UniqueFileHandle(
        CreateFileW((folder + L"\\readme.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

// A file where the parent folder should be: the product folder below it cannot be made.
UniqueFileHandle FileInPlaceOfTheParent(const ScratchFolder& scratch) {
    WriteWholeFile(scratch / L"parent", "not a folder");
    return {};
}

class FailureReasons : public testing::TestWithParam<ProvokedFailure> {};

TEST_P(FailureReasons, ExitCodeOutputAndLogNameTheReason) {
    const ProvokedFailure& c = GetParam();
    const ScratchFolder scratch(L"quillo-reasons");
    const UniqueFileHandle held = c.arrange(scratch);
    const std::wstring log = scratch / L"run.log";
    const ChildResult run = RunSetupVariant(c.variant, scratch / c.dirBelowScratch, L"\"/log=" + log + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_NE(run.output.find("Install failed: " + c.reason), std::string::npos) << run.output;

    const std::vector<std::string> lines = LogLines(log);
    ASSERT_GE(lines.size(), 2u) << c.name;
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("failed: " + c.reason)) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "exit code: 1603");
    if (c.folderUntouched) {
        EXPECT_FALSE(IsDirectoryPath(scratch / L"parent\\ZEVudedEdudev")) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Provoked, FailureReasons,
    testing::Values(
        ProvokedFailure{"no_payload", L"missing", Nothing, L"parent", "the payload could not be read", true},
        ProvokedFailure{"not_an_archive", L"not7z", Nothing, L"parent", "the payload is damaged", true},
        ProvokedFailure{"truncated", L"truncated", Nothing, L"parent", "the payload is damaged", true},
        ProvokedFailure{"failed_check", L"flipped", Nothing, L"parent", "the payload is damaged", false},
        ProvokedFailure{"folder_not_creatable", L"good", FileInPlaceOfTheParent, L"parent",
                        "the folder cannot be written: ", false},
        ProvokedFailure{"file_held_open", L"good", HeldReadme, L"parent", "a file is in use: ", false}),
    [](const testing::TestParamInfo<ProvokedFailure>& info) { return std::string(info.param.name); });

TEST(FailureReasons, TheHeldFileIsNamedWithTheSystemsWords) {
    const ScratchFolder scratch(L"quillo-reasons-held");
    const UniqueFileHandle held = HeldReadme(scratch);
    const ChildResult run = RunSetupVariant(L"good", scratch / L"parent");
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed));
    EXPECT_NE(run.output.find("ZEVudedEdudev\\readme.txt"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(32)"), std::string::npos) << "the sharing violation's code: " << run.output;
}

// The log cannot be written where it was asked for: the install still completes, and logs to
// the temporary folder instead.
TEST(InstallLog, AnUnwritableLogPlaceNeverFailsTheInstall) {
    const ScratchFolder scratch(L"quillo-log-places");
    const std::vector<std::wstring> places = {
        scratch / L"missing folder\\run.log",
        scratch.path(),  // a folder, not a file
        L"",             // "/log=" with no value
        scratch / (std::wstring(300, L'l') + L"\\run.log"),
    };
    for (const std::wstring& place : places) {
        const ChildResult run = RunSetupVariant(L"good", scratch / L"parent", L"\"/log=" + place + L"\"");
        EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
        EXPECT_TRUE(IsFilePath(scratch / L"parent\\ZEVudedEdudev\\readme.txt"));
    }
}

TEST(InstallLog, ACompletedInstallLogsItsHeaderStepsAndExitCode) {
    const ScratchFolder scratch(L"quillo-log-complete");
    const std::wstring log = scratch / L"日志.log";
    const ChildResult run = RunSetupVariant(L"good", scratch / L"parent", L"\"/log=" + log + L"\"");
    ASSERT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    const std::vector<std::string> lines = LogLines(log);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(lines[0].starts_with("Quillo\xE5\xB1\x8F\xE5\xB9\x95\xE5\xBD\x95\xE5\x88\xB6 setup " +
                                  std::string(product::kVersion.begin(), product::kVersion.end()) + ", channel "))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("started: ")) << lines[1];
    EXPECT_NE(lines[2].find("/log="), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("system: ")) << lines[3];
    bool unpackTimed = false;
    for (const std::string& line : lines) unpackTimed = unpackTimed || (line.starts_with("step unpacking: ") && line.ends_with(" ms"));
    EXPECT_TRUE(unpackTimed);
    EXPECT_EQ(lines.back(), "exit code: 0");
}

}  // namespace
