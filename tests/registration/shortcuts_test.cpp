// The product's shell entry points, made under a display name of their own so the product's real
// start-menu folder and desktop link are left alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <thread>

#include "registration/shell_link.h"
#include "registration/shell_link_reader.h"
#include "registration/shortcut_set.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"

namespace {

using IniEntries = std::vector<std::pair<std::wstring, std::wstring>>;

// The expected keys are listed in file order, because the comparison with ReadIniSection's vector
// depends on order. The icon path is built from the program files folder this process sees.
IniEntries ExpectedWebLinkKeys() {
    return {{L"URL", L"https://www.quillo.example/"},
            {L"IconFile", ShellFolder(CSIDL_PROGRAM_FILES) + L"\\Internet Explorer\\iexplore.exe"},
            {L"HotKey", L"0"},
            {L"IDList", L"0"},
            {L"IconIndex", L"0"}};
}

class Shortcuts : public testing::Test {
protected:
    // The start-menu folder and desktop link are named by the display name under the common shell
    // folders.
    Shortcuts()
        : installFolder_(L"shortcuts install"),
          startMenuFolder_(ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kDisplayName + L"\\"),
          desktopLink_(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + kDisplayName + L".lnk") {
        // Links left by an earlier run are removed first, so they can neither satisfy the checks
        // nor make folder creation fail.
        RemoveLinks();
        // updaterFileName is empty, and the start-menu test expects no updater link for that.
        shortcuts_ = {
            .launcherFileName = L"Launcher.exe",
            .installFolder = Path(installFolder_.path()),
            .uninstallerPath = installFolder_.path() + L"\\Unstall.exe",
            .displayName = kDisplayName,
            .webUrl = L"https://www.quillo.example/",
            .updaterFileName = L"",
        };
        // Both target files exist on disk before any link that names them is made.
        WriteWholeFile(installFolder_ / L"Launcher.exe", "MZ");
        WriteWholeFile(installFolder_ / L"Unstall.exe", "MZ");
    }
    // The links live in shared system folders outside the scratch folder, so they are removed
    // again after each test.
    ~Shortcuts() override { RemoveLinks(); }

    void RemoveLinks() {
        RemoveTree(startMenuFolder_);
        DeleteFileW(desktopLink_.c_str());
    }

    static inline const std::wstring kDisplayName = L"Quillo快捷方式测试";
    ScratchFolder installFolder_;
    const std::wstring startMenuFolder_;
    const std::wstring desktopLink_;
    ShortcutSet shortcuts_;
};

TEST_F(Shortcuts, StartMenuHoldsTheLauncherAndUninstallerLinksAndTheWebLink) {
    // The first argument asks for the start-menu links, and the second names a folder for a
    // desktop link. Passing nullopt makes none, as the check on desktopLink_ below shows.
    shortcuts_.Create(true, std::nullopt);

    // The launcher link is named after the display name and sits inside the folder of that same
    // name.
    const std::optional<ShellLinkFields> launcher = ReadShellLink(startMenuFolder_ + kDisplayName + L".lnk");
    ASSERT_TRUE(launcher.has_value());
    EXPECT_EQ(launcher->target, installFolder_ / L"Launcher.exe");
    EXPECT_EQ(launcher->showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(launcher->arguments, L"");
    EXPECT_EQ(launcher->workingDirectory, L"");
    EXPECT_EQ(launcher->description, L"");
    EXPECT_EQ(launcher->iconPath, L"");

    const std::optional<ShellLinkFields> uninstaller = ReadShellLink(startMenuFolder_ + L"卸载.lnk");
    ASSERT_TRUE(uninstaller.has_value());
    EXPECT_EQ(uninstaller->target, installFolder_ / L"Unstall.exe");
    EXPECT_EQ(uninstaller->showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(uninstaller->arguments, L"");

    EXPECT_FALSE(IsFilePath(startMenuFolder_ + L"在线升级.lnk")) << "the product has no updater link";
    EXPECT_FALSE(IsFilePath(desktopLink_)) << "the desktop link is a choice of its own";

    // The web link is written to both the start-menu folder and the install folder, with identical
    // keys.
    EXPECT_EQ(ReadIniSection(startMenuFolder_ + L"访问官方网站.url", L"InternetShortcut"), ExpectedWebLinkKeys());
    EXPECT_EQ(ReadIniSection(installFolder_ / L"访问官方网站.url", L"InternetShortcut"), ExpectedWebLinkKeys());
}

TEST_F(Shortcuts, TheWebLinkIconIsThe32BitBrowser) {
    shortcuts_.Create(true, std::nullopt);
    const IniEntries keys = ReadIniSection(installFolder_ / L"访问官方网站.url", L"InternetShortcut");
    // The count is asserted first so that keys[1], the IconFile entry, is in range.
    ASSERT_EQ(keys.size(), 5u);
    // This 32-bit program is shown the 32-bit program files folder on a 64-bit system.
    BOOL wow64 = FALSE;
    // On a 64-bit system the expected path uses the x86 program files folder. On a 32-bit system
    // only the count is checked.
    if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
        EXPECT_EQ(keys[1].second, ShellFolder(CSIDL_PROGRAM_FILESX86) + L"\\Internet Explorer\\iexplore.exe");
    }
}

TEST_F(Shortcuts, AWebLinkInLinkFormLeftByAnEarlierInstallIsRemoved) {
    // CreateDirectoryW fails if the folder exists, which the constructor's RemoveLinks prevents.
    // The folder is needed so the old .lnk can sit where the web link goes.
    ASSERT_TRUE(CreateDirectoryW(startMenuFolder_.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(startMenuFolder_ + L"访问官方网站.lnk", "old link"));
    shortcuts_.Create(true, std::nullopt);
    EXPECT_FALSE(IsFilePath(startMenuFolder_ + L"访问官方网站.lnk"));
    EXPECT_TRUE(IsFilePath(startMenuFolder_ + L"访问官方网站.url"));
}

// A second install (or a repair) over the first leaves one set of links, all pointing at the
// new folder, and web links whose keys appear once each.
TEST_F(Shortcuts, RunningAgainLeavesOneSetOfLinksPointingAtTheNewFolder) {
    ScratchFolder earlierFolder(L"shortcuts earlier");
    // The earlier install copies the fixture's set with another folder and web address. It is
    // created first, so the second Create must overwrite its links and web link.
    ShortcutSet earlier = shortcuts_;
    earlier.installFolder = Path(earlierFolder.path());
    earlier.webUrl = L"https://old.quillo.example/";
    earlier.Create(true, ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY));

    shortcuts_.Create(true, ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY));

    EXPECT_EQ(ReadShellLink(startMenuFolder_ + kDisplayName + L".lnk").value_or(ShellLinkFields{}).target,
              installFolder_ / L"Launcher.exe");
    EXPECT_EQ(ReadShellLink(startMenuFolder_ + L"卸载.lnk").value_or(ShellLinkFields{}).target,
              installFolder_ / L"Unstall.exe");
    EXPECT_EQ(ReadShellLink(desktopLink_).value_or(ShellLinkFields{}).target, installFolder_ / L"Launcher.exe");
    // Comparing the whole vector catches both a leftover old URL and any key written twice, since
    // ReadIniSection returns duplicates.
    EXPECT_EQ(ReadIniSection(startMenuFolder_ + L"访问官方网站.url", L"InternetShortcut"), ExpectedWebLinkKeys());
}

TEST_F(Shortcuts, DesktopLinkStartsTheLauncherWithNoArguments) {
    // With false and a desktop folder, only the desktop link is made and no start-menu folder
    // appears.
    shortcuts_.Create(false, ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
    const std::optional<ShellLinkFields> link = ReadShellLink(desktopLink_);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->target, installFolder_ / L"Launcher.exe");
    EXPECT_EQ(link->showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(link->arguments, L"");
    EXPECT_EQ(link->workingDirectory, L"");
    EXPECT_FALSE(IsDirectoryPath(startMenuFolder_));
}

// A thread that already joined the multithreaded apartment cannot enter a single-threaded one, but
// can use the link object as it is.
TEST(CreateShellLink, WorksOnAThreadInTheMultithreadedApartment) {
    ScratchFolder folder(L"link in mta");
    bool saved = false;
    std::thread([&] {
        // The result is kept so that CoUninitialize runs only if joining succeeded.
        const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        saved = CreateShellLink(folder / L"mta.lnk", folder / L"target.exe", std::nullopt);
        if (SUCCEEDED(joined)) CoUninitialize();
    }).join();
    EXPECT_TRUE(saved);
    // The link is read back on the test thread after join.
    EXPECT_EQ(ReadShellLink(folder / L"mta.lnk").value_or(ShellLinkFields{}).target, folder / L"target.exe");
}

}  // namespace
