// The installed uninstaller taking the product off for real, silently and through its window
// driven by keys: the prefix is as it was before the install apart from the logs and the copy
// that goes at the next restart, and Wine's list of installed programs no longer shows it.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame/exit_code.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/prefix_snapshot.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "system/process_control.h"
#include "uninstall/installed_product.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr wchar_t kWindowClass[] = L"QuilloUninstallWindow";

unsigned long Code(ExitCode code) { return static_cast<unsigned long>(code); }

SnapshotIgnored Noise() {
    const std::wstring temp = GetTempDirectory();
    // Logs, what Wine keeps changing while programs run, and the uninstaller's copy with the
    // system's list of what to delete at the next restart, where the copy is named.
    return {{temp.substr(0, temp.size() - 1), L"HKLM\\System\\CurrentControlSet\\Services",
             L"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Perflib", L"HKLM\\Hardware", L"HKCU\\Software\\Wine",
             L"HKLM\\System\\CurrentControlSet\\Control\\Session Manager", L"HKCU\\Volatile Environment",
             L"C:\\windows\\Fonts", SetupRecords::Hold().Folder() + L"\\uninstaller-", ScratchRoot()}};
}

std::string InstalledProgramsList() { return RunChild(L"uninstaller.exe --list", 60000).output; }

// A machine without the product, a scratch parent folder, and the product installed into it.
class Removal : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveProductTraces();
        RemoveTree(kParent);
        ASSERT_TRUE(CreateDirectoryW(kParent.c_str(), nullptr));
        before_ = TakePrefixSnapshot(Noise());
        const ChildResult install = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + kParent + L"\"", 120000);
        ASSERT_EQ(install.exitCode, ExitValue(ExitCode::Success)) << install.output;
        ASSERT_NE(InstalledProgramsList().find("Quillo"), std::string::npos);
        // The demo's first-run program notes its start beside itself; the product's own would not.
        DeleteFileW((kParent + L"\\ZEVudedEdudev\\demo.log").c_str());
    }

    void TearDown() override { RemoveTree(kParent); }

    // The copy finishes after the first run has answered: what it leaves is seen once it ends.
    void ExpectMachineAsBefore() {
        EXPECT_TRUE(WaitUntil([] { return FindProcessIdsByName(L"Unstall.exe").empty(); }, 60s));
        std::wstring differences;
        for (const std::wstring& line : SnapshotDifferences(before_, TakePrefixSnapshot(Noise()))) {
            if (!MadeByOtherTests(line)) differences += line + L"\n";
        }
        EXPECT_EQ(differences, L"");
        EXPECT_EQ(InstalledProgramsList().find("Quillo"), std::string::npos);
    }

    // Tests running beside this one make their own folders under C:\ and crash dumps among the
    // installer's records: a difference line ("+ <path>: ...") about those is theirs.
    static bool MadeByOtherTests(const std::wstring& line) {
        const std::wstring path = line.substr(2, line.find(L": ") - 2);
        const std::wstring dumps = SetupRecords::Hold().Folder() + L"\\crash_probe-";
        return (path.rfind(L"C:\\quillo-", 0) == 0 && path.rfind(kParent, 0) != 0) || path.rfind(dumps, 0) == 0;
    }

    std::wstring Installed() const { return kParent + L"\\ZEVudedEdudev\\Unstall.exe"; }

    // Outside the temporary folder, which the snapshot leaves out: the install folder is compared.
    inline static const std::wstring kParent = L"C:\\quillo-uninstaller-removal";
    PrefixSnapshot before_;
};

TEST_F(Removal, SilentRunLeavesTheMachineAsBefore) {
    const ChildResult run = RunChild(L"\"" + Installed() + L"\" /silent", 120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::Success)) << run.output;
    ExpectMachineAsBefore();
}

// Enter answers the question (the uninstall button has the focus); Enter closes the end page.
TEST_F(Removal, WindowDrivenByKeysLeavesTheMachineAsBefore) {
    WizardDriver window(Installed(), false, kWindowClass);
    ASSERT_TRUE(window.WaitForWindow());
    window.PressKey(VK_RETURN);
    DWORD exitCode = 0;
    // The end page shows once the removal has ended; until then Enter does nothing.
    for (int attempt = 0; attempt < 60 && !window.WaitForExit(1s, exitCode); ++attempt) window.PressKey(VK_RETURN);
    ASSERT_TRUE(window.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, Code(ExitCode::Success));
    ExpectMachineAsBefore();
}

// The check box, chosen with the keyboard, has the removal take the user's whole data folder;
// left alone, what the user keeps there stays.
TEST_F(Removal, TheCheckBoxChosenByKeysDeletesTheUsersDataToo) {
    const std::wstring dataFolder = GetLocalAppDataPath() + L"\\" + std::wstring(product::kUserFolderName);
    ASSERT_TRUE(WriteWholeFile(dataFolder + L"\\recordings.txt", "mine"));
    WizardDriver window(Installed(), false, kWindowClass);
    ASSERT_TRUE(window.WaitForWindow());
    // The box comes before the uninstall button, which has the focus; Space ticks it.
    window.PressKey(VK_TAB, VK_SHIFT);
    window.PressKey(VK_SPACE);
    window.PressKey(VK_RETURN);
    DWORD exitCode = 0;
    for (int attempt = 0; attempt < 60 && !window.WaitForExit(1s, exitCode); ++attempt) window.PressKey(VK_RETURN);
    ASSERT_TRUE(window.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, Code(ExitCode::Success));
    EXPECT_FALSE(PathExists(dataFolder));
}

}  // namespace
