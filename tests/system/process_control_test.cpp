#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include "params/product.h"
#include "support/child_process.h"
#include "support/demo_programs.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "system/process_control.h"

namespace {

DWORD ExitCodeOf(const UniqueHandle& process) {
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

// Starts copies of the demo program that stay running, one per entry of `names`, from `folder`.
std::vector<UniqueHandle> StartStaying(const ScratchFolder& folder, const std::vector<std::wstring>& names) {
    const size_t linesBefore = ReadDemoLog(folder.path()).size();
    std::vector<UniqueHandle> started;
    for (const std::wstring& name : names) {
        if (GetFileAttributesW((folder / name).c_str()) == INVALID_FILE_ATTRIBUTES) {
            EXPECT_TRUE(CopyDemoProgram(L"Updater.exe", folder.path(), name));
        }
        started.push_back(StartProgram(L"\"" + (folder / name) + L"\" --stay"));
        EXPECT_TRUE(started.back()) << "could not start " << testing::PrintToString(name);
    }
    // Each writes its line once it runs; only then is it sure to be in the process list.
    EXPECT_EQ(WaitForDemoLog(folder.path(), linesBefore + names.size()).size(), linesBefore + names.size());
    return started;
}

TEST(EndProductProcesses, EndsEveryInstanceInTheProductsFolderAndWaitsForIt) {
    ScratchFolder folder(L"end-products");
    ScratchFolder elsewhere(L"end-products-elsewhere");
    // Two instances of one program, a name written in another case, and programs whose names
    // only begin or end like a product program's.
    std::vector<UniqueHandle> products =
        StartStaying(folder, {L"Updater.exe", L"Updater.exe", L"recordmain.EXE", L"Launcher.exe", L"DovaVeva.exe"});
    std::vector<UniqueHandle> others = StartStaying(folder, {L"UpdaterHelper.exe", L"MyLauncher.exe"});
    // A program with a product's name that does not run from the product's folder is someone
    // else's, however it is named.
    for (UniqueHandle& process : StartStaying(elsewhere, {L"Launcher.exe", L"Updater.exe"})) {
        others.push_back(std::move(process));
    }

    EndProductProcesses(product::kExecutables, std::vector<std::wstring>{folder.path()});

    for (const UniqueHandle& process : products) {
        EXPECT_TRUE(HasExited(process)) << "a product program still runs after the call returned";
        EXPECT_EQ(ExitCodeOf(process), 2u);
    }
    for (const UniqueHandle& process : others) {
        EXPECT_FALSE(HasExited(process)) << "a program of another name or place was ended";
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), 5000);
    }
    // The programs' files are free: the install can replace them.
    EXPECT_TRUE(DeleteFileW((folder / L"Updater.exe").c_str()));
    EXPECT_TRUE(DeleteFileW((folder / L"DovaVeva.exe").c_str()));
}

TEST(EndProductProcesses, ReturnsAtOnceWhenNoneRuns) {
    ScratchFolder folder(L"end-none");
    EndProductProcesses(product::kExecutables, std::vector<std::wstring>{folder.path()});
    EXPECT_TRUE(FindProcessIdsByName(L"Updater.exe").empty());
}

TEST(FindProcessIdsByName, MatchesWholeNamesOnly) {
    ScratchFolder folder(L"find-process");
    std::vector<UniqueHandle> running = StartStaying(folder, {L"UnstallActivitier.exe"});
    EXPECT_EQ(FindProcessIdsByName(L"unstallactivitier.exe"), std::vector<unsigned long>{GetProcessId(running[0].get())});
    EXPECT_TRUE(FindProcessIdsByName(L"Unstall.exe").empty());
    EXPECT_TRUE(FindProcessIdsByName(L"").empty());
    TerminateProcess(running[0].get(), 0);
    WaitForSingleObject(running[0].get(), 5000);
}

// What StartCommandLine hands to the system, and what the started program then sees.
struct CommandCase {
    const char* what;
    std::wstring arguments;
    std::string expectedLine;
};

class StartCommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(StartCommandLineTest, PassesTheCommandLineUnchanged) {
    ScratchFolder folder(L"run-command");
    ASSERT_TRUE(EnsureDirectory(folder / L"with space"));
    ASSERT_TRUE(CopyDemoProgram(L"Updater.exe", folder / L"with space", L"Updater.exe"));
    const std::wstring program = L"\"" + (folder / L"with space\\Updater.exe") + L"\"";

    EXPECT_EQ(StartCommandLine(program + GetParam().arguments, false, folder.path()).error, 0u);
    const std::vector<std::string> lines = WaitForDemoLog(folder / L"with space", 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], GetParam().expectedLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartCommandLineTest,
    testing::Values(CommandCase{"no arguments", L"", "Updater.exe"},
                    CommandCase{"quoted argument kept", L" --dir=\"C:\\a b\" x", "Updater.exe --dir=\"C:\\a b\" x"},
                    // Far beyond the 1037 characters an old fixed buffer held: passed whole.
                    CommandCase{"long command line", L" " + std::wstring(3000, L'k'), "Updater.exe " + std::string(3000, 'k')}),
    [](const testing::TestParamInfo<CommandCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(StartCommandLine, AnUnquotedPathWithASpaceRunsWhatWindowsFindsFirst) {
    ScratchFolder folder(L"run-unquoted");
    ASSERT_TRUE(EnsureDirectory(folder / L"my programs"));
    ASSERT_TRUE(CopyDemoProgram(L"Updater.exe", folder / L"my programs", L"Updater.exe"));
    ASSERT_TRUE(CopyDemoProgram(L"Launcher.exe", folder.path(), L"my.exe"));

    EXPECT_EQ(StartCommandLine(folder / L"my programs\\Updater.exe", false, folder.path()).error, 0u);
    const std::vector<std::string> lines = WaitForDemoLog(folder.path(), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "my.exe programs\\Updater.exe");
    EXPECT_TRUE(ReadDemoLog(folder / L"my programs").empty());
}

TEST(StartCommandLine, ReturnsTheErrorOfAFailedStart) {
    ScratchFolder folder(L"run-missing");
    EXPECT_EQ(StartCommandLine(L"\"" + (folder / L"missing.exe") + L"\" /x", true, folder.path()).error, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(StartCommandLine(L"", false, folder.path()).error, 0u);
}

// Regression: the started program inherited every inheritable handle of the installer, so a
// product program left running held the pipe on which the installer's caller read its output,
// and that caller never saw the end of it.
TEST(StartCommandLine, TheStartedProgramInheritsNoHandle) {
    ScratchFolder folder(L"run-inherit");
    ASSERT_TRUE(CopyDemoProgram(L"Updater.exe", folder.path(), L"Updater.exe"));
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    ASSERT_TRUE(CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0));

    ASSERT_EQ(StartCommandLine(L"\"" + (folder / L"Updater.exe") + L"\" --stay", false, folder.path()).error, 0u);
    ASSERT_EQ(WaitForDemoLog(folder.path(), 1).size(), 1u);
    writeEnd.reset();
    DWORD available = 0;
    EXPECT_FALSE(PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr))
        << "the running program still holds the pipe's write end";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    EndProductProcesses(product::kExecutables, std::vector<std::wstring>{folder.path()});
}

}  // namespace
