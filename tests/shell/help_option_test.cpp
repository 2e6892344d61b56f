// setup.exe /? (and /h, /help): a message box with the options and exit codes, exit code 0, and
// nothing installed, even beside /silent.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/unique_resource.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/failure_box.h"
#include "support/scratch_folder.h"

namespace {

// Each help spelling also carries /silent and a /dir into a fresh scratch folder, so a help
// request that still installed would leave a product folder there.
TEST(HelpOption, ShowsOptionsAndExitCodesAndInstallsNothing) {
    for (const wchar_t* option : {L"/?", L"/h", L"/HELP"}) {
        const ScratchFolder scratch(L"quillo-help");
        std::wstring commandLine = QuotedSetupPath() + L" /silent \"/dir=" + scratch.path() + L"\" " + option;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        // The process is started here so the test holds its process id, which DismissMessageBox
        // needs to find the box.
        ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &info));
        const UniqueHandle process(info.hProcess);
        const UniqueHandle thread(info.hThread);

        std::wstring text;
        EXPECT_TRUE(DismissMessageBox(info.dwProcessId, L"Quillo屏幕录制 安装程序", text)) << option;
        // The box text must name each option and the exit codes 1602, 1603 and 1618.
        for (const wchar_t* expected : {L"/silent", L"/dir=", L"/log=", L"1602", L"1603", L"1618"}) {
            EXPECT_NE(text.find(expected), std::wstring::npos) << option << " " << expected;
        }
        ASSERT_EQ(WaitForSingleObject(process.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0)) << option;
        // The exit code starts at 1, so a failed GetExitCodeProcess fails the check below instead
        // of passing it.
        DWORD exitCode = 1;
        GetExitCodeProcess(process.get(), &exitCode);
        EXPECT_EQ(exitCode, ExitValue(ExitCode::Success)) << option;
        EXPECT_FALSE(IsDirectoryPath(scratch / L"ZEVudedEdudev")) << option;
    }
}

}  // namespace
