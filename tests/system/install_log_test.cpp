#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "system/install_log.h"

namespace {

// A name someone else may already have taken in the log's folder.
struct NameClash {
    const char* what;
    std::wstring asked;               // below the scratch folder
    std::vector<std::wstring> taken;  // files already there
    std::wstring opened;              // the name the log gets; empty when none
};

class InstallLogNames : public testing::TestWithParam<NameClash> {};

// The log is always a file of its own making: a name already taken gets a counter before the
// extension, and whatever held the name keeps its bytes. Regression: an older file of the name
// was opened and emptied, its owner (whoever planted it) kept.
TEST_P(InstallLogNames, AreNewFilesCountedPastTakenNames) {
    const NameClash& clash = GetParam();
    const ScratchFolder scratch(L"quillo-log-names");
    CreateDirectoryW((scratch / L"logs.d").c_str(), nullptr);
    for (const std::wstring& name : clash.taken) ASSERT_TRUE(WriteWholeFile(scratch / name, "someone else's"));

    InstallLog& log = InstallLog::Get();
    EXPECT_EQ(log.Open(scratch / clash.asked), !clash.opened.empty());
    EXPECT_EQ(log.Path(), clash.opened.empty() ? L"" : scratch / clash.opened);
    log.Line(L"logged");
    log.Close();
    for (const std::wstring& name : clash.taken) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(scratch / name, bytes));
        EXPECT_EQ(bytes, "someone else's") << testing::PrintToString(name);
    }
    if (!clash.opened.empty()) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(scratch / clash.opened, bytes));
        EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << "a log of its own, from its first byte";
        EXPECT_TRUE(bytes.ends_with(" logged\r\n")) << bytes;
    }
}

std::vector<std::wstring> EveryCountedName() {
    std::vector<std::wstring> names{L"full.log"};
    for (int counter = 1; counter <= 99; ++counter) names.push_back(L"full-" + std::to_wstring(counter) + L".log");
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallLogNames,
    testing::Values(NameClash{"free", L"run.log", {}, L"run.log"},
                    NameClash{"taken", L"run.log", {L"run.log"}, L"run-1.log"},
                    NameClash{"taken twice", L"run.log", {L"run.log", L"run-1.log"}, L"run-2.log"},
                    NameClash{"no extension", L"run", {L"run"}, L"run-1"},
                    NameClash{"a dot only in the folder", L"logs.d\\run", {L"logs.d\\run"}, L"logs.d\\run-1"},
                    NameClash{"every counted name taken", L"full.log", EveryCountedName(), L""},
                    NameClash{"a folder asked for", L"logs.d", {}, L""}),
    [](const testing::TestParamInfo<NameClash>& info) {
        std::string name = info.param.what;
        for (char& c : name) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A log asked for in a drive's root is made there: the root is its folder, held like any other.
// Regression: the root was taken for "C:", the drive's current folder, and the log went elsewhere.
TEST(InstallLog, ALogInADriveRootIsMadeThere) {
    const std::wstring path = L"C:\\quillo-root-log-" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(path.c_str());
    InstallLog& log = InstallLog::Get();
    EXPECT_TRUE(log.Open(path)) << testing::PrintToString(log.Refusal());
    EXPECT_EQ(log.Path(), path);
    log.Close();
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

}  // namespace
