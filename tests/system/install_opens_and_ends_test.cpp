#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/earlier_install.h"
#include "support/access_list.h"
#include "support/child_process.h"
#include "support/demo_programs.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

// A silent install over an earlier one whose programs still run, and whose folder nobody but the
// administrators may use.
TEST(SilentInstall, EndsTheRunningProgramsAndOpensTheFolderToEveryone) {
    ScratchFolder parent(L"install-over");
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    ASSERT_TRUE(EnsureDirectory(installFolder + L"\\data"));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\data\\old.ini", "[x]"));
    ASSERT_TRUE(WriteWholeFile(installFolder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n"));
    ASSERT_TRUE(RecordEarlierInstall(installFolder));
    std::vector<UniqueHandle> products;
    for (const wchar_t* name : {L"Updater.exe", L"Updater.exe", L"RecordMain.exe", L"Launcher.exe"}) {
        if (!IsFilePath(installFolder + L"\\" + name)) {
            ASSERT_TRUE(CopyDemoProgram(name, installFolder, name));
        }
        products.push_back(StartProgram(L"\"" + installFolder + L"\\" + name + L"\" --stay"));
        ASSERT_TRUE(products.back());
    }
    ASSERT_TRUE(CopyDemoProgram(L"Updater.exe", installFolder, L"Updater2.exe"));
    const UniqueHandle other = StartProgram(L"\"" + installFolder + L"\\Updater2.exe\" --stay");
    ASSERT_TRUE(other);
    ASSERT_EQ(WaitForDemoLog(installFolder, 5).size(), 5u);
    CloseToEveryone(TreeItems(installFolder));

    const ChildResult run = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + parent.path() + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;

    for (const UniqueHandle& process : products) {
        EXPECT_TRUE(HasExited(process));
        DWORD exitCode = 0;
        GetExitCodeProcess(process.get(), &exitCode);
        EXPECT_EQ(exitCode, 2u);
    }
    EXPECT_FALSE(HasExited(other)) << "a program the product does not list was ended";
    TerminateProcess(other.get(), 0);
    WaitForSingleObject(other.get(), 5000);

    for (const std::wstring& item : TreeItems(installFolder)) {
        // The version file is first written when the run winds down, after the folder was opened:
        // Windows gives it the folder's inheritable Everyone entry, Wine gives new files its
        // default list instead.
        if (item == installFolder + L"\\ZEVudedEdudevUserVersion.ini") continue;
        ExpectOpenedToEveryone(item);
    }
}

}  // namespace
