// The wizard's guards before an install starts: a typed folder that would open a whole drive to
// everyone is refused, and a second wizard started beside a running one leaves it alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/child_process.h"
#include "support/failure_box.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kInstallButton{300, 231};
constexpr POINT kInstallButtonSample{230, 212};
constexpr POINT kCustomToggle{524, 288};
constexpr POINT kCloseButton{576, 22};
constexpr POINT kPathEdit{300, 342};
constexpr unsigned long kAnotherInstallRunning = 1618;

bool OnWelcomePage(const WizardDriver& wizard) {
    return IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y));
}

void CloseWizard(WizardDriver& wizard) {
    wizard.Click(kCloseButton.x, kCloseButton.y);
    DWORD exitCode = 1;
    EXPECT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST(WizardGuard, ADriveRootTypedAsTheInstallFolderIsRefusedAndNothingStarts) {
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnWelcomePage(wizard); }, 5s));
    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    Sleep(300);
    wizard.Click(kPathEdit.x, kPathEdit.y);
    wizard.PressKey('A', VK_CONTROL);
    wizard.TypeText(L"C:\\");
    wizard.Click(kInstallButton.x, kInstallButton.y);

    std::wstring text;
    ASSERT_TRUE(DismissMessageBox(wizard.ProcessId(), L"安装路径无效", text)) << "no refusal shown";
    EXPECT_NE(text.find(L"根目录"), std::wstring::npos) << text.c_str();
    Sleep(500);
    EXPECT_TRUE(OnWelcomePage(wizard)) << "the install started anyway";
    EXPECT_EQ(GetFileAttributesW(L"C:\\Launcher.exe"), INVALID_FILE_ATTRIBUTES);
    CloseWizard(wizard);
}

TEST(WizardGuard, ASecondWizardSaysAnInstallIsRunningAndExits1618) {
    WizardDriver first(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(first.WaitForWindow());

    std::wstring commandLine = QuotedSetupPath();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
    const UniqueHandle second(info.hProcess);
    CloseHandle(info.hThread);
    std::wstring text;
    EXPECT_TRUE(DismissMessageBox(info.dwProcessId, L"安装向导", text)) << "no notice shown";
    EXPECT_NE(text.find(L"已在运行"), std::wstring::npos) << text.c_str();
    ASSERT_EQ(WaitForSingleObject(second.get(), 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(second.get(), &exitCode);
    EXPECT_EQ(exitCode, kAnotherInstallRunning);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == first.Window(); }, 5s))
        << "the running wizard was not brought to the front";
    EXPECT_TRUE(first.WindowAlive());
    CloseWizard(first);
}

}  // namespace
