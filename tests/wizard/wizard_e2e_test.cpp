// The wizard as a new user meets it: the real setup.exe on the test display, driven by mouse
// clicks at the places the product's skin gives its controls and by keys, all through the
// system's input queue. The places below are the skin's, in window coordinates at 100 %.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "base/path_join.h"
#include "base/unique_resource.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "reporting/statistics_receiver.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "system/process_control.h"
#include "wizard/wizard_driver.h"

namespace {

// The crash dumps setup.exe has left among the installer's records.
std::size_t SetupDumpCount() {
    std::size_t dumps = 0;
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle search(FindFirstFileW((SetupRecords::Hold().Folder() + L"\\setup-*.dmp").c_str(), &found));
    if (!search) return 0;
    do {
        ++dumps;
    } while (FindNextFileW(search.get(), &found));
    return dumps;
}

using namespace std::chrono_literals;

constexpr POINT kInstallButton{300, 231};
constexpr POINT kInstallButtonSample{230, 212};  // inside the big button, blank on the progress page
constexpr POINT kFinishButton{300, 231};
constexpr POINT kAgreementBox{32, 288};
constexpr POINT kCustomToggle{524, 288};
constexpr POINT kCloseButton{576, 22};
constexpr POINT kPathEdit{300, 342};  // in the options area, below the collapsed window's edge
constexpr SIZE kCollapsed{600, 310};
constexpr SIZE kExpanded{600, 400};
constexpr auto kInstallTimeout = 120s;

bool SameSize(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

struct QuestionSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindQuestionOf(HWND window, LPARAM target) {
    auto* search = reinterpret_cast<QuestionSearch*>(target);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (GetWindow(window, GW_OWNER) != search->owner || std::wstring(className) != L"#32770" ||
        !IsWindowVisible(window)) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

// The question box the wizard shows over its window; null when none appears in time.
HWND WaitForCancelQuestion(const WizardDriver& wizard) {
    QuestionSearch search{wizard.Window(), nullptr};
    WaitUntil(
        [&] {
            EnumWindows(&FindQuestionOf, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        10s);
    return search.found;
}

std::string LauncherLog(const std::wstring& installFolder) {
    std::string log;
    ReadWholeFile(installFolder + L"\\demo.log", log);
    return log;
}

// How many times the launcher wrote its line to the demo log.
int LauncherStarts(const std::wstring& installFolder) {
    const std::string log = LauncherLog(installFolder);
    int starts = 0;
    for (std::size_t at = log.find("Launcher.exe"); at != std::string::npos; at = log.find("Launcher.exe", at + 1)) ++starts;
    return starts;
}

// Each test installs into a folder of its own whose name has blanks (the launcher must still be
// the one started), offered to the wizard as the folder of an earlier install.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        EndProductProcesses(product::kExecutables, std::vector<std::wstring>{ScratchRoot()});
        const std::wstring userFolder = JoinPath(GetLocalAppDataPath(), std::wstring(product::kUserFolderName));
        CreateDirectoriesOnPath(userFolder);
        userDataFile_ = JoinPath(userFolder, std::wstring(product::kUserDataFileName));
        WritePrivateProfileStringW(L"Globals", nullptr, nullptr, userDataFile_.c_str());
        WritePrivateProfileStringW(L"Globals", L"InstallPath", installFolder_.path().c_str(), userDataFile_.c_str());
    }
    void TearDown() override {
        // The demo programs asked to stay are still running; they hold files in the folder.
        EndProductProcesses(product::kExecutables, std::vector<std::wstring>{ScratchRoot()});
        WritePrivateProfileStringW(L"Globals", L"InstallPath", nullptr, userDataFile_.c_str());
    }

    bool OnInstallButtonPage(const WizardDriver& wizard) const {
        return IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y));
    }
    bool WaitForProgressPage(const WizardDriver& wizard) const {
        return WaitUntil([&] { return !OnInstallButtonPage(wizard); }, 10s);
    }
    // The complete page: the finish button sits where the install button was, and the product's
    // files are in place.
    bool WaitForCompletePage(const WizardDriver& wizard) const {
        bool closed = false;
        const bool shown = WaitUntil(
            [&] {
                // A closed window shows no page: there is nothing to wait for.
                closed = !wizard.WindowAlive();
                return closed || (IsFilePath(installFolder_ / L"Launcher.exe") && OnInstallButtonPage(wizard));
            },
            kInstallTimeout);
        EXPECT_FALSE(closed) << "the window closed before the complete page";
        return shown && !closed;
    }

    ScratchFolder installFolder_{L"quillo wizard e2e"};
    std::wstring userDataFile_;
};

TEST_F(WizardTest, OpensCollapsedAndTheCustomToggleGrowsAndShrinksTheWindow) {
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    EXPECT_TRUE(SameSize(wizard.WindowSize(), kCollapsed));
    EXPECT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s)) << "install button not shown enabled";

    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    EXPECT_TRUE(WaitUntil([&] { return SameSize(wizard.WindowSize(), kExpanded); }, 5s));
    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    EXPECT_TRUE(WaitUntil([&] { return SameSize(wizard.WindowSize(), kCollapsed); }, 5s));

    // The brand header is the caption: dragging it moves the window.
    const POINT before = wizard.WindowPosition();
    wizard.Drag(300, 150, -60, -40);
    EXPECT_TRUE(WaitUntil([&] { return wizard.WindowPosition().x == before.x - 60 && wizard.WindowPosition().y == before.y - 40; }, 3s))
        << "the window moved to " << wizard.WindowPosition().x << "," << wizard.WindowPosition().y << " from "
        << before.x << "," << before.y;

    // The close button leaves without installing anything; the user data file is written all
    // the same (its channel id is only ever written by the program).
    wizard.Click(kCloseButton.x, kCloseButton.y);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    EXPECT_FALSE(IsFilePath(installFolder_ / L"Launcher.exe"));
    wchar_t channel[64] = {};
    GetPrivateProfileStringW(L"Globals", L"Spreader", L"", channel, 64, userDataFile_.c_str());
    EXPECT_NE(channel[0], L'\0') << "no user data written when the wizard closed";
}

TEST_F(WizardTest, ClearingTheAgreementDisablesInstallByButtonAndByEnter) {
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    wizard.Click(kAgreementBox.x, kAgreementBox.y);
    ASSERT_TRUE(WaitUntil([&] { return IsDisabledGrey(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)); }, 5s));
    wizard.Click(kInstallButton.x, kInstallButton.y);
    wizard.PressKey(VK_RETURN);
    Sleep(1000);
    EXPECT_TRUE(IsDisabledGrey(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)));
    EXPECT_FALSE(IsFilePath(installFolder_ / L"Launcher.exe")) << "an install started without the agreement";

    wizard.Click(kAgreementBox.x, kAgreementBox.y);
    EXPECT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    // Before an install, Alt+F4 closes the window.
    wizard.PressKey(VK_F4, VK_MENU);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
}

TEST_F(WizardTest, InstallsAndTheFinishButtonStartsTheLauncherAndCloses) {
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    // The demo payload installs in a moment: the progress page may come and go unseen here
    // (the next test holds the install long enough to look at it).
    wizard.Click(kInstallButton.x, kInstallButton.y);
    ASSERT_TRUE(WaitForCompletePage(wizard));
    EXPECT_TRUE(SameSize(wizard.WindowSize(), kCollapsed));

    wizard.Click(kFinishButton.x, kFinishButton.y);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    EXPECT_TRUE(WaitUntil([&] { return LauncherLog(installFolder_.path()).find("Launcher.exe") != std::string::npos; }, 10s))
        << "the launcher did not run; log: " << LauncherLog(installFolder_.path());
}

// Regression (test race): the install was held only by the first-run program's two seconds, and
// under load Alt+F4 was handled after the install had ended, when it rightly closes the window;
// the test then watched the screen behind a closed window for the complete page. The install
// is now held at its statistics report, by a service that answers nothing until the test lets it
// go, so the key is handled during the install however slowly the wizard runs.
TEST_F(WizardTest, AltF4DuringTheInstallAsksToCancelAndNoLetsItFinish) {
    auto statistics = std::make_unique<StatisticsReceiver>(StatisticsReceiver::Behaviour::NeverAnswer);
    ASSERT_TRUE(statistics->listening());
    SetEnvironmentVariableW(L"QUILLO_TEST_STATS_PORT", std::to_wstring(statistics->port()).c_str());
    WizardDriver wizard(BuildBinFolder() + L"setup_loopback.exe");
    SetEnvironmentVariableW(L"QUILLO_TEST_STATS_PORT", nullptr);
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    ASSERT_TRUE(WaitUntil([&] { return SameSize(wizard.WindowSize(), kExpanded); }, 5s));
    wizard.PressKey(VK_RETURN);
    ASSERT_TRUE(WaitForProgressPage(wizard));
    // Starting hides the options area again.
    EXPECT_TRUE(SameSize(wizard.WindowSize(), kCollapsed));
    ASSERT_TRUE(WaitUntil([&] { return statistics->connections() > 0; }, kInstallTimeout))
        << "the install never reached its report";

    wizard.PressKey(VK_F4, VK_MENU);
    const HWND question = WaitForCancelQuestion(wizard);
    ASSERT_NE(question, nullptr) << "Alt+F4 during the install asked nothing";
    EXPECT_TRUE(wizard.WindowAlive()) << "Alt+F4 closed the window during the install";
    PostMessageW(question, WM_COMMAND, IDNO, 0);

    statistics.reset();
    ASSERT_TRUE(WaitForCompletePage(wizard));
    wizard.PressKey(VK_RETURN);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    EXPECT_TRUE(WaitUntil([&] { return LauncherLog(installFolder_.path()).find("Launcher.exe") != std::string::npos; }, 10s));
    // The finish button has the focus: Enter is its click alone, not the page's default action too.
    Sleep(1000);
    EXPECT_EQ(LauncherStarts(installFolder_.path()), 1) << LauncherLog(installFolder_.path());
}

// The keyboard alone: the install button has the focus when the window opens, Tab goes on to
// the agreement box, Space clears and sets it, Shift+Tab comes back and Space installs; on the
// complete page Escape closes the window without starting the product.
TEST_F(WizardTest, TheKeyboardAloneInstallsAndEscapeLeaves) {
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    wizard.PressKey(VK_TAB);
    wizard.PressKey(VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return IsDisabledGrey(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)); }, 5s))
        << "Space after one Tab did not clear the agreement box";
    wizard.PressKey(VK_SPACE);
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));
    wizard.PressKey(VK_TAB, VK_SHIFT);
    wizard.PressKey(VK_SPACE);
    ASSERT_TRUE(WaitForCompletePage(wizard)) << "Space on the install button did not install";

    wizard.PressKey(VK_ESCAPE);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    Sleep(1000);
    EXPECT_EQ(LauncherStarts(installFolder_.path()), 0) << "Escape started the product";
}

// The close button during the install asks; yes undoes the install (here while it waits on the
// first-run program, which the undoing ends) and ends with 1602, with no crash dump among the
// installer's records and nothing of the product left in its folder.
TEST_F(WizardTest, CancellingDuringTheInstallUndoesItAndExitsWithUserCancelled) {
    const std::size_t dumpsBefore = SetupDumpCount();
    WizardDriver wizard(BuildBinFolder() + L"setup.exe", /*stayVariable=*/true);
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    wizard.Click(kInstallButton.x, kInstallButton.y);
    ASSERT_TRUE(WaitForProgressPage(wizard));
    wizard.Click(kCloseButton.x, kCloseButton.y);
    const HWND question = WaitForCancelQuestion(wizard);
    ASSERT_NE(question, nullptr) << "the close button during the install asked nothing";
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(30s, exitCode)) << "setup.exe did not end after the cancel";
    EXPECT_EQ(exitCode, ExitValue(ExitCode::UserCancelled));
    EXPECT_EQ(SetupDumpCount(), dumpsBefore);
    EXPECT_FALSE(IsFilePath(installFolder_ / L"Launcher.exe"));
    EXPECT_FALSE(IsFilePath(installFolder_ / L"DovaVeva.exe"));
}

// A folder typed into the path edit is where the install goes; the complete page's close button
// then ends the wizard without starting the product.
TEST_F(WizardTest, InstallsIntoATypedFolderAndTheCloseButtonStartsNothing) {
    const std::wstring typed = installFolder_ / L"typed here";
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnInstallButtonPage(wizard); }, 5s));

    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    ASSERT_TRUE(WaitUntil([&] { return SameSize(wizard.WindowSize(), kExpanded); }, 5s));
    wizard.Click(kPathEdit.x, kPathEdit.y);
    wizard.PressKey('A', VK_CONTROL);
    wizard.TypeText(typed);
    wizard.Click(kInstallButton.x, kInstallButton.y);

    ASSERT_TRUE(WaitUntil([&] { return IsFilePath(typed + L"\\Launcher.exe") && OnInstallButtonPage(wizard); }, kInstallTimeout))
        << "nothing installed into the typed folder";
    EXPECT_FALSE(IsFilePath(installFolder_ / L"Launcher.exe"));
    wizard.Click(kCloseButton.x, kCloseButton.y);
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    Sleep(1000);
    EXPECT_EQ(LauncherLog(typed).find("Launcher.exe"), std::string::npos) << "the close button started the product";
}

}  // namespace
