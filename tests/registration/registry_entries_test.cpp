// The uninstall entry and the application information key, written under names of their own so
// the product's real entries are left alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "registration/app_info_key.h"
#include "registration/registry_entries.h"
#include "support/registry_reader.h"
#include "support/registry_links.h"
#include "system/process_control.h"

namespace {

const std::wstring kProductKey = L"QuilloRegistrationTest";
const std::wstring kDisplayName = L"Quillo注册测试";
const std::wstring kProductKeyPath = L"SOFTWARE\\" + kProductKey;
const std::wstring kEntryPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + kDisplayName;
const std::wstring kAppInfoPath = kProductKeyPath + L"\\AppInfo";

UninstallEntry EntryFor(const std::wstring& installDirectory) {
    return {
        .installDirectory = installDirectory,
        .productKeyName = kProductKey,
        .displayName = kDisplayName,
        .webPage = L"https://www.quillo.example/",
        .launcherPath = installDirectory + L"Launcher.exe",
        .uninstallerPath = installDirectory + L"Unstall.exe",
        .publisher = L"Quillo Software",
        .version = L"1.6.2.2111",
        .installDate = L"20261213",
        .installedBytes = 5000,
    };
}

class RegistryEntries : public testing::Test {
protected:
    void SetUp() override { RemoveTestKeys(); }
    void TearDown() override { RemoveTestKeys(); }

    static void RemoveTestKeys() {
        for (const RegistryView view : {RegistryView::Bits32, RegistryView::Bits64}) {
            DeleteMachineKeyTree(view, kProductKeyPath);
            DeleteMachineKeyTree(view, kEntryPath);
        }
    }

    static std::optional<std::wstring> Entry(const wchar_t* name) {
        return ReadMachineString(RegistryView::Bits32, kEntryPath, name);
    }
};

TEST_F(RegistryEntries, UninstallEntryHoldsEveryValueInThe32BitViewOnly) {
    const std::wstring directory = L"C:\\Program Files (x86)\\Quillo Test\\";
    ASSERT_TRUE(WriteUninstallEntry(EntryFor(directory)));

    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kProductKeyPath, L"InstallPath"), directory);
    EXPECT_EQ(Entry(L"DisplayName"), kDisplayName);
    // Quoted: unquoted, "C:\Program Files (x86)\Quillo Test\Unstall.exe" would first run C:\Program.exe.
    EXPECT_EQ(Entry(L"UninstallString"), L"\"" + directory + L"Unstall.exe\"");
    EXPECT_EQ(Entry(L"DisplayIcon"), directory + L"Launcher.exe");
    EXPECT_EQ(Entry(L"DisplayVersion"), L"1.6.2.2111");
    EXPECT_EQ(Entry(L"Publisher"), L"Quillo Software");
    EXPECT_EQ(Entry(L"URLInfoAbout"), L"https://www.quillo.example/");

    // What the list of installed programs and deployment tools read besides.
    EXPECT_EQ(Entry(L"QuietUninstallString"), L"\"" + directory + L"Unstall.exe\" /silent");
    EXPECT_EQ(Entry(L"InstallLocation"), directory);
    EXPECT_EQ(Entry(L"InstallDate"), L"20261213");
    EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"EstimatedSize"), 5u);
    EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"NoModify"), 1u);
    EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"NoRepair"), 1u);

    // Stored with the terminating null, as readers of REG_SZ values expect.
    EXPECT_EQ(ReadMachineValueSize(RegistryView::Bits32, kEntryPath, L"DisplayVersion"), (10u + 1u) * sizeof(wchar_t));

    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kProductKeyPath));
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kEntryPath));
}

// Sizes show in whole kilobytes, a part of one counting as one; a size past what the value holds
// shows as the largest it can.
TEST_F(RegistryEntries, EstimatedSizeIsInKilobytesRoundedUp) {
    struct SizeCase {
        std::uint64_t bytes;
        unsigned long kilobytes;
    };
    for (const SizeCase c : {SizeCase{0, 0}, SizeCase{1, 1}, SizeCase{1024, 1}, SizeCase{1025, 2},
                             SizeCase{(std::uint64_t{1} << 42) - 1, 0xFFFFFFFFul}, SizeCase{~std::uint64_t{0}, 0xFFFFFFFFul}}) {
        UninstallEntry entry = EntryFor(L"C:\\Sized\\");
        entry.installedBytes = c.bytes;
        ASSERT_TRUE(WriteUninstallEntry(entry));
        EXPECT_EQ(ReadMachineDword(RegistryView::Bits32, kEntryPath, L"EstimatedSize"), c.kilobytes) << c.bytes;
    }
}

// The quiet command is the longest value: when it alone would not fit, the entry is written
// without it, and still uninstalls through "UninstallString".
TEST_F(RegistryEntries, AQuietCommandThatDoesNotFitIsLeftOut) {
    const std::size_t folderLength = kUninstallValueCapacity - 1 - 2 - std::wstring(L"Unstall.exe").size();
    const std::wstring directory = L"C:\\" + std::wstring(folderLength - 4, L'q') + L"\\";
    ASSERT_TRUE(WriteUninstallEntry(EntryFor(directory)));
    EXPECT_EQ(Entry(L"UninstallString"), L"\"" + directory + L"Unstall.exe\"");
    EXPECT_FALSE(Entry(L"QuietUninstallString").has_value());
}

TEST_F(RegistryEntries, WritingAgainReplacesTheValues) {
    ASSERT_TRUE(WriteUninstallEntry(EntryFor(L"C:\\First\\")));
    ASSERT_TRUE(WriteUninstallEntry(EntryFor(L"C:\\Second\\")));
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kProductKeyPath, L"InstallPath"), L"C:\\Second\\");
    EXPECT_EQ(Entry(L"UninstallString"), L"\"C:\\Second\\Unstall.exe\"");
}

// A value is refused whole rather than shortened: a shortened path would name another program.
// The longest value is the quoted uninstaller path, two quotes and "Unstall.exe" beyond the folder.
TEST_F(RegistryEntries, AnEntryWithAValueThatDoesNotFitIsNotWrittenAtAll) {
    struct LengthCase {
        std::size_t uninstallStringLength;
        bool written;
    };
    for (const LengthCase c : {LengthCase{kUninstallValueCapacity - 1, true}, LengthCase{kUninstallValueCapacity, false},
                               LengthCase{kUninstallValueCapacity + 40, false}}) {
        RemoveTestKeys();
        const std::size_t folderLength = c.uninstallStringLength - 2 - std::wstring(L"Unstall.exe").size();
        const std::wstring directory = L"C:\\" + std::wstring(folderLength - 4, L'q') + L"\\";
        ASSERT_EQ(QuotedProgramPath(directory + L"Unstall.exe").size(), c.uninstallStringLength);

        EXPECT_EQ(WriteUninstallEntry(EntryFor(directory)), c.written) << c.uninstallStringLength;
        EXPECT_EQ(MachineKeyExists(RegistryView::Bits32, kEntryPath), c.written) << c.uninstallStringLength;
        EXPECT_EQ(MachineKeyExists(RegistryView::Bits32, kProductKeyPath), c.written) << c.uninstallStringLength;
        if (c.written) {
            EXPECT_EQ(Entry(L"UninstallString").value_or(L"").size(), c.uninstallStringLength);
        }
    }
}

TEST_F(RegistryEntries, AppInfoKeyIsCreatedAndHoldsItsThreeValues) {
    AppInfoKey appInfo(kProductKey);
    ASSERT_TRUE(appInfo.Open());
    EXPECT_TRUE(appInfo.SetChannelId(L""));
    EXPECT_TRUE(appInfo.SetAppPath(L"C:\\Some Folder\\"));
    EXPECT_TRUE(appInfo.SetAppVersion(L"1.6.2.2111"));
    appInfo.Close();

    // An empty channel id is still recorded, as an empty value.
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppSpreaderID"), L"");
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppPath"), L"C:\\Some Folder\\");
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppVersion"), L"1.6.2.2111");
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kAppInfoPath));
}

TEST_F(RegistryEntries, AppInfoKeyOpensTheKeyOfAnEarlierInstall) {
    {
        AppInfoKey earlier(kProductKey);
        ASSERT_TRUE(earlier.Open());
        ASSERT_TRUE(earlier.SetAppVersion(L"1.0.0.1"));
    }
    AppInfoKey appInfo(kProductKey);
    ASSERT_TRUE(appInfo.Open());
    EXPECT_TRUE(appInfo.SetAppVersion(L"1.6.2.2111"));
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppVersion"), L"1.6.2.2111");
}

// An earlier install (or a tool) left the key closed to us: its permissions are widened and the
// values written all the same. The widening adds interactive users' full access and takes nobody's
// away; a link a user planted below the key (it is open to them once widened) is not followed, so
// the key it stands for keeps its list. Regression: the widening replaced the whole list, so the
// administrators and the system lost theirs, and it followed links.
TEST_F(RegistryEntries, AppInfoKeyClosedToUsIsOpenedUpKeepingEveryonesAccessAndNoLinkIsFollowed) {
    const std::wstring targetPath = L"Software\\QuilloTests\\app-info-link-target-" + std::to_wstring(GetCurrentProcessId());
    HKEY target = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, targetPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                              nullptr),
              ERROR_SUCCESS);
    // KR read, KA full access; BA the administrators, SY the system; P protected.
    ASSERT_TRUE(SetKeyAccessList(target, L"D:P(A;;KA;;;BA)(A;;KA;;;SY)"));
    RegCloseKey(target);
    {
        AppInfoKey earlier(kProductKey);
        ASSERT_TRUE(earlier.Open());
    }
    const PlantedKeyLink link(HKEY_LOCAL_MACHINE, kAppInfoPath + L"\\Planted", NativeUserKeyPath(targetPath));
    ASSERT_TRUE(link.planted()) << "registry links are needed for this test";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppInfoPath.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    ASSERT_TRUE(SetKeyAccessList(key, L"D:P(A;;KR;;;BA)(A;;KA;;;SY)"));
    RegCloseKey(key);
    HKEY denied = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppInfoPath.c_str(), 0, KEY_ALL_ACCESS, &denied), ERROR_ACCESS_DENIED)
        << "the key must be closed to us for this test";

    AppInfoKey appInfo(kProductKey);
    ASSERT_TRUE(appInfo.Open());
    EXPECT_TRUE(appInfo.SetAppPath(L"C:\\Reopened\\"));
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppPath"), L"C:\\Reopened\\");
    EXPECT_EQ(KeyAccessListText(HKEY_LOCAL_MACHINE, kAppInfoPath), L"D:P(A;;KR;;;BA)(A;;KA;;;SY)(A;;CCDCSWRPRC;;;IU)");
    EXPECT_EQ(KeyAccessListText(HKEY_CURRENT_USER, targetPath), L"D:P(A;;KA;;;BA)(A;;KA;;;SY)");
    appInfo.Close();
    RegDeleteTreeW(HKEY_CURRENT_USER, targetPath.c_str());
}

TEST_F(RegistryEntries, AppInfoSettersWriteNothingWithoutAnOpenKey) {
    AppInfoKey appInfo(kProductKey);
    EXPECT_FALSE(appInfo.SetAppPath(L"C:\\x\\"));
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits32, kAppInfoPath));
}

}  // namespace
