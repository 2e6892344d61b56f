// What a silent install registers with the system, read back the way Windows and the product read
// it. These tests change the product's own keys and links in the shared prefix.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "engine/steps/install_steps.h"
#include "params/install_params.h"
#include "params/product.h"
#include "payload/install_record.h"
#include "payload/install_record_file.h"
#include "payload/setup_records.h"
#include "support/registry_reader.h"
#include "registration/shell_link_reader.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/known_folders.h"

namespace {

// The tests read these paths only in the 32-bit view and check that the 64-bit view stays without
// them.
const std::wstring kProductKeyPath = L"SOFTWARE\\ZEVudedEdudev";
const std::wstring kAppInfoPath = L"SOFTWARE\\ZEVudedEdudev\\AppInfo";
const std::wstring kEntryPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制";

const std::wstring& StartMenuFolder() {
    // The static makes the shell-folder lookup run once; the trailing backslash lets callers
    // append link file names directly.
    static const std::wstring folder = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Quillo屏幕录制\\";
    return folder;
}

const std::wstring& DesktopLink() {
    static const std::wstring link = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Quillo屏幕录制.lnk";
    return link;
}

// Both registry views are cleared, so a key left in either one by an earlier run cannot decide a
// later assertion. The result of DeleteFileW is ignored, so a desktop link that is already gone is
// no error.
void RemoveProductRegistration() {
    for (const RegistryView view : {RegistryView::Bits32, RegistryView::Bits64}) {
        DeleteMachineKeyTree(view, kProductKeyPath);
        DeleteMachineKeyTree(view, kEntryPath);
    }
    RemoveTree(StartMenuFolder());
    DeleteFileW(DesktopLink().c_str());
}

// Returns an empty optional when the value is missing, so a comparison with an expected string
// fails and prints the difference.
std::optional<std::wstring> Read32(const std::wstring& keyPath, const wchar_t* name) {
    return ReadMachineString(RegistryView::Bits32, keyPath, name);
}

std::wstring LinkTarget(const std::wstring& linkPath) {
    const std::optional<ShellLinkFields> link = ReadShellLink(linkPath);
    // A missing or unreadable link yields "(no link)", which then appears in the failure message
    // instead of an empty target.
    return link ? link->target : L"(no link)";
}

// Cleanup runs in SetUp as well as in TearDown, so a run that stopped before its TearDown still
// leaves this test a clean machine.
class SilentInstallRegistration : public testing::Test {
protected:
    void SetUp() override {
        RemoveProductRegistration();
        RemoveTree(kParent);
    }
    void TearDown() override {
        RemoveProductRegistration();
        RemoveTree(kParent);
    }

    // A parent folder with a space, so the paths written need their quotes.
    const std::wstring kParent = L"C:\\Quillo Registration";
    // Setup receives kParent through /dir= and installs into a subfolder below it; the trailing
    // backslash matches how InstallPath and InstallLocation are stored.
    const std::wstring kInstallDirectory = kParent + L"\\ZEVudedEdudev\\";
};

TEST_F(SilentInstallRegistration, RegistersTheProductInThe32BitViewAndMakesItsLinks) {
    // An earlier install left its web link in link form.
    ASSERT_TRUE(EnsureDirectory(StartMenuFolder()));
    // A plain file under a .lnk name is enough; the checks at the end expect setup to remove it
    // and write .url files.
    ASSERT_TRUE(WriteWholeFile(StartMenuFolder() + L"访问官方网站.lnk", "old link"));

    // The /dir= argument is quoted as a whole because kParent holds a space.
    const ChildResult run = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + kParent + L"\"");
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;

    EXPECT_EQ(Read32(kProductKeyPath, L"InstallPath"), kInstallDirectory);
    EXPECT_EQ(Read32(kEntryPath, L"DisplayName"), L"Quillo屏幕录制");
    // The uninstaller the entry starts is this install's among the administrators-only records.
    const std::wstring uninstaller = SetupRecords::Hold().Folder() + L"\\uninstaller-";
    const std::wstring uninstallString = Read32(kEntryPath, L"UninstallString").value_or(L"");
    ASSERT_TRUE(uninstallString.starts_with(L"\"" + uninstaller)) << testing::PrintToString(uninstallString);
    ASSERT_TRUE(uninstallString.ends_with(L"\\Unstall.exe\"")) << testing::PrintToString(uninstallString);
    // Strips the surrounding quotes, which the two checks above guarantee: "\"X\\Unstall.exe\""
    // gives X\Unstall.exe.
    const std::wstring uninstallerPath = uninstallString.substr(1, uninstallString.size() - 2);
    EXPECT_TRUE(IsFilePath(uninstallerPath));
    EXPECT_EQ(Read32(kEntryPath, L"DisplayIcon"), kInstallDirectory + L"Launcher.exe");
    EXPECT_EQ(Read32(kEntryPath, L"DisplayVersion"), std::wstring(product::kVersion));
    EXPECT_EQ(Read32(kEntryPath, L"Publisher"), L"Quillo Software");
    EXPECT_EQ(Read32(kEntryPath, L"URLInfoAbout"), L"https://www.quillo.example/");
    EXPECT_EQ(Read32(kEntryPath, L"QuietUninstallString"), uninstallString + L" /silent");
    EXPECT_EQ(Read32(kEntryPath, L"InstallLocation"), kInstallDirectory);
    SYSTEMTIME today{};
    GetLocalTime(&today);
    wchar_t date[16] = {};
    // The date is zero-padded as four digits of year, then two of month, then two of day.
    swprintf(date, 16, L"%04u%02u%02u", today.wYear, today.wMonth, today.wDay);
    EXPECT_EQ(Read32(kEntryPath, L"InstallDate"), std::wstring(date));
    // The size the list of programs shows is that of the files the install record lists.
    const RecordParse record = ParseInstallRecord(ReadInstallRecordFile(SetupRecords::Hold()).value_or(""));
    ASSERT_TRUE(record.record.has_value()) << record.refusal;
    ASSERT_GT(record.record->FileBytes(), 0u);
    // Kilobytes are rounded up, so a part of one counts as one: 1025 bytes gives (1025 + 1023) /
    // 1024 = 2.
    EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"EstimatedSize"),
              static_cast<unsigned long>((record.record->FileBytes() + 1023) / 1024));
    EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"NoModify"), 1u);
    EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"NoRepair"), 1u);
    EXPECT_EQ(Read32(kAppInfoPath, L"AppPath"), kInstallDirectory);
    EXPECT_EQ(Read32(kAppInfoPath, L"AppVersion"), std::wstring(product::kVersion));
    // The channel id value is only required to be present and not empty.
    EXPECT_FALSE(Read32(kAppInfoPath, L"AppSpreaderID").value_or(L"").empty());
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kProductKeyPath));
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kEntryPath));

    EXPECT_EQ(LinkTarget(StartMenuFolder() + L"Quillo屏幕录制.lnk"), kInstallDirectory + L"Launcher.exe");
    EXPECT_EQ(LinkTarget(StartMenuFolder() + L"卸载.lnk"), uninstallerPath);
    EXPECT_EQ(LinkTarget(DesktopLink()), kInstallDirectory + L"Launcher.exe");
    EXPECT_FALSE(IsFilePath(StartMenuFolder() + L"在线升级.lnk"));
    EXPECT_FALSE(IsFilePath(StartMenuFolder() + L"访问官方网站.lnk"));
    // Both copies of the web link must hold five keys under InternetShortcut, with URL read first.
    for (const std::wstring& webLink : {StartMenuFolder() + L"访问官方网站.url", kInstallDirectory + L"访问官方网站.url"}) {
        const auto keys = ReadIniSection(webLink, L"InternetShortcut");
        ASSERT_EQ(keys.size(), 5u);
        EXPECT_EQ(keys[0], std::make_pair(std::wstring(L"URL"), std::wstring(L"https://www.quillo.example/")));
    }
}

// Declining both kinds of shortcut leaves no trace in the start menu, on the desktop or in the
// install folder; flag text that is not a number counts as no.
TEST(ShortcutChoices, DecliningBothCreatesNothing) {
    struct FlagCase {
        const wchar_t* startMenu;
        const wchar_t* desktop;
    };
    ScratchFolder installFolder(L"declined shortcuts");
    // The second case uses text that is not a number, "no" for the start menu and an empty string
    // for the desktop, and both must count as declined.
    for (const FlagCase c : {FlagCase{L"0", L"0"}, FlagCase{L"no", L""}}) {
        // Each case starts from a clean machine, so anything the first case created would be gone
        // before the second case runs.
        RemoveProductRegistration();
        InstallParams params;
        params.SetString(param::kStartMenu, c.startMenu);
        params.SetString(param::kDesktopShortcut, c.desktop);
        // The uninstaller path only names a file inside the scratch folder; nothing in this test
        // creates that file.
        CreateProductShortcuts(Path(installFolder.path()), installFolder.path() + L"\\Unstall.exe",
                               ShortcutChoicesFrom(params));

        EXPECT_FALSE(IsDirectoryPath(StartMenuFolder())) << c.startMenu;
        EXPECT_FALSE(IsFilePath(DesktopLink())) << c.desktop;
        EXPECT_FALSE(IsFilePath(installFolder / L"访问官方网站.url"));
    }
}

}  // namespace
