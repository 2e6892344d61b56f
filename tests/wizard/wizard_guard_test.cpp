// The wizard's guards before an install starts: a typed folder the install folder rule refuses
// (a drive, a system tree, a share, someone else's files) is refused, and a second wizard started beside a running one leaves it alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/failure_box.h"
#include "support/scratch_folder.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kInstallButton{300, 231};
constexpr POINT kInstallButtonSample{230, 212};
constexpr POINT kCustomToggle{524, 288};
constexpr POINT kCloseButton{576, 22};
constexpr POINT kPathEdit{300, 342};

bool OnWelcomePage(const WizardDriver& wizard) {
    return IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y));
}

void CloseWizard(WizardDriver& wizard) {
    wizard.Click(kCloseButton.x, kCloseButton.y);
    DWORD exitCode = 1;
    EXPECT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
}

// Each typed folder is refused by the install folder rule, however it is spelled, with a message
// naming the reason; the page stays and nothing is installed.
TEST(WizardGuard, ARefusedTypedInstallFolderIsExplainedAndNothingStarts) {
    const ScratchFolder foreign(L"quillo-wizard-foreign");
    ASSERT_TRUE(WriteWholeFile(foreign / L"someone-elses.txt", "theirs"));
    const struct {
        std::wstring typed;
        const wchar_t* reason;
    } cases[] = {
        {L"C:\\", L"根目录"},
        {L"C:\\Users\\..\\Windows\\Apps", L"系统文件夹"},
        {L"\\\\localhost\\C$\\Apps", L"网络"},
        {foreign.path(), L"其他文件"},
    };
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnWelcomePage(wizard); }, 5s));
    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    Sleep(300);
    for (const auto& c : cases) {
        wizard.Click(kPathEdit.x, kPathEdit.y);
        wizard.PressKey('A', VK_CONTROL);
        wizard.TypeText(c.typed);
        wizard.Click(kInstallButton.x, kInstallButton.y);

        std::wstring text;
        ASSERT_TRUE(DismissMessageBox(wizard.ProcessId(), L"安装路径无效", text)) << "no refusal shown";
        EXPECT_NE(text.find(c.reason), std::wstring::npos) << text.c_str();
        Sleep(500);
        EXPECT_TRUE(OnWelcomePage(wizard)) << "the install started anyway";
    }
    EXPECT_EQ(GetFileAttributesW(L"C:\\Launcher.exe"), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(PathExists(foreign / L"Launcher.exe"));
    CloseWizard(wizard);
}

TEST(WizardGuard, ASecondWizardSaysAnInstallIsRunningAndExits1618) {
    WizardDriver first(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(first.WaitForWindow());

    // Driven like the first, so a second wizard that did not stop (the install lock broken) is
    // ended when the test leaves instead of holding the display, and CTest, until its time-out.
    WizardDriver second(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(second.Started());
    std::wstring text;
    ASSERT_TRUE(DismissMessageBox(second.ProcessId(), L"安装向导", text))
        << "the second wizard showed no notice that an install is running: did it take the install lock?";
    EXPECT_NE(text.find(L"已在运行"), std::wstring::npos) << text.c_str();
    DWORD exitCode = 0;
    ASSERT_TRUE(second.WaitForExit(10s, exitCode)) << "the second wizard still runs 10 s after its notice";
    EXPECT_EQ(exitCode, ExitValue(ExitCode::AnotherInstallRunning));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == first.Window(); }, 5s))
        << "the running wizard was not brought to the front";
    EXPECT_TRUE(first.WindowAlive());
    CloseWizard(first);
}

}  // namespace
