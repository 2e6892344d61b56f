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
#include "support/demo_programs.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/admin_only_folder.h"
#include "system/link_safe_files.h"
#include "system/process_control.h"
#include "system/registry_text.h"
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

// The program the uninstall entry names, its quotes taken off.
std::wstring EntryUninstaller() {
    constexpr wchar_t kEntry[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制";
    std::wstring program =
        TryReadRegistryText(HKEY_LOCAL_MACHINE, kEntry, L"UninstallString", KEY_WOW64_32KEY).value_or(std::wstring());
    if (program.size() >= 2 && program.front() == L'"' && program.back() == L'"') program = program.substr(1, program.size() - 2);
    return program;
}

// The install folder gets the built uninstaller for the product's own use; the uninstall entry
// names the same program kept among the installer's administrators-only records.
TEST_F(Uninstaller, InstallPutsTheBuiltUninstallerAmongTheRecordsAndIntoTheInstallFolder) {
    ScratchFolder parent(L"uninstaller-installed");
    const std::wstring installed = InstallInto(parent);
    const std::wstring entry = EntryUninstaller();
    EXPECT_EQ(entry.rfind(SetupRecords::Hold().Folder() + L"\\uninstaller-", 0), 0u) << Utf8(entry);
    std::string built;
    ASSERT_TRUE(ReadWholeFile(BuildBinFolder() + L"Unstall.exe", built));
    for (const std::wstring& copy : {installed, entry}) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(copy, bytes)) << Utf8(copy);
        EXPECT_TRUE(built == bytes) << Utf8(copy) << " is not the uninstaller the build made";
    }
    const UniqueFileHandle folder = HoldRealFolder(entry.substr(0, entry.find_last_of(L'\\')), READ_CONTROL);
    EXPECT_TRUE(folder && IsAdminOnly(folder.get())) << "others could change what the entry starts";
}

TEST_F(Uninstaller, WithNoInstallRecordedItAnswersNotInstalled) {
    // Other tests leave installs behind in the shared prefix: no record, no install.
    DeleteFileW(JoinPath(SetupRecords::Hold().Folder(), L"install.record").c_str());
    const ChildResult run = RunChild(Quoted(BuildBinFolder() + L"Unstall.exe") + L" /silent", 60000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::ProductNotInstalled));
}

// Started from the install folder it does no work there: the uninstaller the entry names does it,
// outlives the first run (it finishes the removal once the first run has its exit code) and, with
// its folder and then the records folder, goes at the next restart, in that order (a folder is
// removed at restart only once it is empty).
TEST_F(Uninstaller, WorksOnlyFromTheProtectedUninstallerWhichGoesAtTheNextRestart) {
    ScratchFolder parent(L"uninstaller-copy");
    const std::wstring installed = InstallInto(parent);
    const std::wstring program = EntryUninstaller();
    const ChildResult run = RunChild(Quoted(installed) + L" /silent", 120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::Success)) << run.output;
    ASSERT_TRUE(WaitUntil([] { return FindProcessIdsByName(L"Unstall.exe").empty(); }, 60s));
    EXPECT_FALSE(PathExists(parent / L"ZEVudedEdudev\\Unstall.exe")) << "the first run's file stayed";
    const std::wstring pending = PendingFileRenames();
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    const std::size_t file = pending.find(program + L"\n");
    const std::size_t ownFolder = pending.find(folder + L"\n", file);
    const std::size_t records = pending.find(SetupRecords::Hold().Folder() + L"\n", ownFolder);
    EXPECT_NE(file, std::wstring::npos) << Utf8(pending);
    EXPECT_NE(ownFolder, std::wstring::npos) << Utf8(pending);
    EXPECT_NE(records, std::wstring::npos) << Utf8(pending);
}

// The uninstall entry (as a deployment tool runs it) never starts the install folder's copy,
// which every user can replace: a marker program put there never runs.
TEST_F(Uninstaller, TheUninstallEntryNeverStartsAReplacedInstallFolderCopy) {
    ScratchFolder parent(L"uninstaller-replaced");
    const std::wstring installed = InstallInto(parent);
    ASSERT_TRUE(DeleteFileW(installed.c_str()));
    // The marker appends its name to demo.log beside itself when it runs.
    ASSERT_TRUE(CopyDemoProgram(L"Launcher.exe", parent / L"ZEVudedEdudev", L"Unstall.exe"));
    const ChildResult run = RunChild(Quoted(EntryUninstaller()) + L" /silent", 120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::Success)) << run.output;
    // The product's demo programs log their starts there; the first-run program's stays.
    const std::string log = ReadOrEmpty(parent / L"ZEVudedEdudev\\demo.log");
    EXPECT_EQ(log.find("Unstall.exe"), std::string::npos) << "the marker ran: " << log;
    EXPECT_FALSE(PathExists(installed));
}

// A deleted (or replaced) copy in the install folder changes nothing: the entry's uninstaller
// works on its own.
TEST_F(Uninstaller, TheEntrysUninstallerWorksWithoutTheInstallFoldersCopy) {
    ScratchFolder parent(L"uninstaller-no-copy");
    const std::wstring installed = InstallInto(parent);
    ASSERT_TRUE(DeleteFileW(installed.c_str()));
    const ChildResult run = RunChild(Quoted(EntryUninstaller()) + L" /silent", 120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::Success)) << run.output;
    EXPECT_FALSE(PathExists(parent / L"ZEVudedEdudev\\Launcher.exe"));
}

// The install folder's copy started while the entry names no uninstaller among the records (its
// folder deleted by hand) starts nothing else and says how to repair it.
TEST_F(Uninstaller, TheInstallFoldersCopyStartsNothingButTheRecordsUninstaller) {
    ScratchFolder parent(L"uninstaller-missing");
    const std::wstring installed = InstallInto(parent);
    const std::wstring program = EntryUninstaller();
    ASSERT_TRUE(DeleteFileW(program.c_str()));
    const ChildResult run = RunChild(Quoted(installed) + L" /silent", 60000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, Code(ExitCode::InstallFailed)) << run.output;
    EXPECT_NE(run.output.find("run the product's setup again"), std::string::npos) << run.output;
    EXPECT_TRUE(PathExists(installed));
    // Installing again repairs it.
    EXPECT_EQ(InstallInto(parent), installed);
    EXPECT_TRUE(PathExists(EntryUninstaller()));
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
