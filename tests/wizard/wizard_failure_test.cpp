// A setup.exe whose payload is damaged: the wizard must say the install failed and let the user
// close it, instead of sitting on the progress page with the close command refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kInstallButton{300, 231};
constexpr POINT kInstallButtonSample{230, 212};

TEST(WizardFailure, ADamagedPayloadEndsOnTheProgressPageAndTheWindowCanBeClosed) {
    const ScratchFolder folder(L"quillo wizard failure");
    const std::wstring setup = folder / L"setup.exe";
    ASSERT_TRUE(CopyFileW((BuildBinFolder() + L"setup.exe").c_str(), setup.c_str(), FALSE));
    ASSERT_TRUE(DamagePayload(setup));

    WizardDriver wizard(setup);
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)); }, 5s));
    wizard.Click(kInstallButton.x, kInstallButton.y);
    ASSERT_TRUE(WaitUntil([&] { return !IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)); }, 10s));

    // Once the failure is reported the install is over: Alt+F4 is no longer refused. The
    // complete page never appears.
    const bool closed = WaitUntil(
        [&] {
            EXPECT_FALSE(IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)))
                << "the complete page appeared after a failed install";
            wizard.PressKey(VK_F4, VK_MENU);
            return !wizard.WindowAlive();
        },
        60s);
    EXPECT_TRUE(closed) << "the window stayed unclosable after the install failed";
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
}

}  // namespace
