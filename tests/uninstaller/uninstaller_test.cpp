// The uninstaller as the product installs it: the real setup.exe installs into a scratch folder,
// then the installed Unstall.exe runs silently or with its window on the test display, driven by
// keys through the system's input queue.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/path_join.h"
#include "frame/exit_code.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "support/access_list.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/process_control.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr wchar_t kWindowClass[] = L"QuilloUninstallWindow";
constexpr auto kRunTimeout = 120s;

unsigned long Code(ExitCode code) { return static_cast<unsigned long>(code); }

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::string Utf8(const std::wstring& text) {
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

// Installs silently into `parent`; the installed uninstaller.
std::wstring InstallInto(const ScratchFolder& parent) {
    const ChildResult run = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + parent.path() + L"\"", 120000);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    return parent / L"ZEVudedEdudev\\Unstall.exe";
}

// What is below a folder, as names relative to it, for "nothing changed" checks.
std::vector<std::wstring> Listing(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const std::wstring& item : TreeItems(folder)) names.push_back(item.substr(folder.size()));
    return names;
}

// The copies the uninstaller made of itself that are still there.
std::vector<std::wstring> LeftCopies() {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    const std::wstring records = SetupRecords::Hold().Folder();
    HANDLE search = FindFirstFileW((records + L"\\uninstaller-*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

BOOL CALLBACK EndOwnerOfUninstallerWindow(HWND window, LPARAM) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (std::wstring(className) != kWindowClass) return TRUE;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, owner)) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
    return TRUE;
}

class Uninstaller : public ::testing::Test {
protected:
    // A window a failed test left open would hold the install lock for every later test.
    void TearDown() override { EnumWindows(&EndOwnerOfUninstallerWindow, 0); }
};

TEST_F(Uninstaller, InstallPutsTheBuiltUninstallerIntoTheInstallFolder) {
    ScratchFolder parent(L"uninstaller-installed");
    const std::wstring installed = InstallInto(parent);
    std::string built, copy;
    ASSERT_TRUE(ReadWholeFile(BuildBinFolder() + L"Unstall.exe", built));
    ASSERT_TRUE(ReadWholeFile(installed, copy));
    EXPECT_TRUE(built == copy) << "the installed uninstaller is not the one the build made";
}

TEST_F(Uninstaller, WithNoInstallRecordedItAnswersNotInstalled) {
    // Other tests leave installs behind in the shared prefix: no record, no install.
    DeleteFileW(JoinPath(SetupRecords::Hold().Folder(), L"install.record").c_str());
    const ChildResult run = RunChild(Quoted(BuildBinFolder() + L"Unstall.exe") + L" /silent", 60000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::ProductNotInstalled));
}

// The work is done by a copy in a folder only administrators can change; the copy outlives the
// first run (it finishes the removal once the first run has its exit code) and goes at the next
// restart.
TEST_F(Uninstaller, WorksFromAProtectedCopyThatGoesAtTheNextRestart) {
    ScratchFolder parent(L"uninstaller-copy");
    const std::wstring installed = InstallInto(parent);
    const ChildResult run = RunChild(Quoted(installed) + L" /silent", 120000);
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(WaitUntil([] { return FindProcessIdsByName(L"Unstall.exe").empty(); }, 60s));
    const std::wstring pending = PendingFileRenames();
    for (const std::wstring& copy : LeftCopies()) {
        const std::wstring folder = SetupRecords::Hold().Folder() + L"\\" + copy;
        EXPECT_NE(pending.find(folder + L"\\Unstall.exe\n"), std::wstring::npos) << Utf8(pending);
        EXPECT_NE(pending.find(folder + L"\n"), std::wstring::npos) << Utf8(pending);
    }
}

// Started as a copy (with the marker) from a folder others can write to, it does nothing.
TEST_F(Uninstaller, ACopyInAFolderOthersCanChangeRefusesToWork) {
    ScratchFolder open(L"uninstaller-open-copy");
    ASSERT_TRUE(CopyFileW((BuildBinFolder() + L"Unstall.exe").c_str(), (open / L"Unstall.exe").c_str(), FALSE));
    ASSERT_TRUE(WriteFileAccessList(open.path(), L"D:P(A;OICI;FA;;;WD)(A;OICI;FA;;;BA)"));
    const ChildResult run = RunChild(Quoted(open / L"Unstall.exe") + L" /silent \"/from=" + open.path() + L"\"", 60000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::InstallFailed));
}

TEST_F(Uninstaller, ClosingTheQuestionCancelsAndChangesNothing) {
    ScratchFolder parent(L"uninstaller-cancel");
    const std::wstring installed = InstallInto(parent);
    const std::vector<std::wstring> before = Listing(parent.path());
    // Escape and the cancel button both answer the question with no.
    for (const WORD key : {static_cast<WORD>(VK_ESCAPE), static_cast<WORD>(VK_TAB)}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "escape" : "tab to the cancel button, then enter");
        WizardDriver window(installed, false, kWindowClass);
        ASSERT_TRUE(window.Started());
        ASSERT_TRUE(window.WaitForWindow());
        if (key == VK_TAB) {
            // The focus starts on the uninstall button; the cancel button is next.
            window.PressKey(VK_TAB);
            window.PressKey(VK_RETURN);
        } else {
            window.PressKey(VK_ESCAPE);
        }
        DWORD exitCode = 0;
        ASSERT_TRUE(window.WaitForExit(kRunTimeout, exitCode));
        EXPECT_EQ(exitCode, Code(ExitCode::UserCancelled));
    }
    EXPECT_EQ(Listing(parent.path()), before);
}

// One install or uninstall at a time: an uninstaller beside an open uninstaller or an open
// install wizard touches nothing.
TEST_F(Uninstaller, BesideARunningUninstallOrInstallItAnswersAnotherRunning) {
    ScratchFolder parent(L"uninstaller-twice");
    const std::wstring installed = InstallInto(parent);
    const std::vector<std::wstring> before = Listing(parent.path());
    const struct {
        const char* name;
        std::wstring program;
        const wchar_t* windowClass;
        unsigned long closedWith;
    } holders[] = {
        {"uninstaller", installed, kWindowClass, Code(ExitCode::UserCancelled)},
        // Escape closes the wizard on its welcome page, which ends it as the wizard always ends.
        {"install wizard", BuildBinFolder() + L"setup.exe", nullptr, ExitValue(ExitCode::Success)},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        WizardDriver first(holder.program, false, holder.windowClass);
        ASSERT_TRUE(first.WaitForWindow());
        const ChildResult second = RunChild(Quoted(installed) + L" /silent", 60000);
        ASSERT_TRUE(second.started);
        EXPECT_EQ(second.exitCode, Code(ExitCode::AnotherInstallRunning)) << second.output;
        EXPECT_EQ(Listing(parent.path()), before);
        first.PressKey(VK_ESCAPE);
        DWORD exitCode = 0;
        ASSERT_TRUE(first.WaitForExit(kRunTimeout, exitCode));
        EXPECT_EQ(exitCode, holder.closedWith);
    }
}

}  // namespace
