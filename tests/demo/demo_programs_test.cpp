/*
 * Runs the demo programs from a scratch folder and checks the shared demo log they write beside
 * themselves. It also checks whether each program exits at once or stays running when asked to by
 * an argument or by the environment.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/demo_programs.h"
#include "support/scratch_folder.h"

namespace {

// Starts the copy, waits for its line, and tells whether it is still running half a second on.
bool StaysRunning(const std::wstring& commandLine, const std::wstring& folder, size_t lineCount) {
    const UniqueHandle process = StartProgram(commandLine);
    EXPECT_TRUE(process);
    if (!process) return false;
    // lineCount is the total the folder's log should hold, which includes the lines from earlier
    // starts in the same folder.
    EXPECT_EQ(WaitForDemoLog(folder, lineCount).size(), lineCount);
    // Still running after 500 ms counts as staying; such a process is terminated and then waited
    // on for up to 5 s.
    const bool running = WaitForSingleObject(process.get(), 500) == WAIT_TIMEOUT;
    if (running) {
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), 5000);
    }
    return running;
}

TEST(DemoProgram, LogsItsOwnNameAndArgumentsBesideItself) {
    ScratchFolder folder(L"demo-log");
    ASSERT_TRUE(CopyDemoProgram(L"DovaVeva.exe", folder.path(), L"DovaVeva.exe"));
    ASSERT_TRUE(CopyDemoProgram(L"Launcher.exe", folder.path(), L"Launcher.exe"));
    const std::wstring dova = L"\"" + (folder / L"DovaVeva.exe") + L"\"";
    EXPECT_FALSE(StaysRunning(dova + L" --bonjour=true", folder.path(), 1));
    EXPECT_FALSE(StaysRunning(L"\"" + (folder / L"Launcher.exe") + L"\"", folder.path(), 2));
    EXPECT_FALSE(StaysRunning(dova + L" --stayed \"a b\"", folder.path(), 3)) << "only the whole word --stay counts";
    // Each line is the program's file name without its folder, followed by its arguments as given,
    // quotes included, in the order the programs were started.
    const std::vector<std::string> expected{"DovaVeva.exe --bonjour=true", "Launcher.exe", "DovaVeva.exe --stayed \"a b\""};
    EXPECT_EQ(ReadDemoLog(folder.path()), expected);
}

TEST(DemoProgram, StaysRunningWhenAsked) {
    ScratchFolder folder(L"demo-stay");
    ASSERT_TRUE(CopyDemoProgram(L"RecordMain.exe", folder.path(), L"RecordMain.exe"));
    const std::wstring program = L"\"" + (folder / L"RecordMain.exe") + L"\"";
    EXPECT_TRUE(StaysRunning(program + L" x --stay", folder.path(), 1));

    // With no --stay argument, the environment variable alone must also keep the program running;
    // it is cleared afterwards so it does not carry over.
    ASSERT_TRUE(SetEnvironmentVariableW(L"QUILLO_DEMO_STAY", L"1"));
    EXPECT_TRUE(StaysRunning(program, folder.path(), 2));
    SetEnvironmentVariableW(L"QUILLO_DEMO_STAY", nullptr);
}

}  // namespace
