// The uninstall entry and the application information key, written under names of their own so
// the product's real entries are left alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "registration/app_info_key.h"
#include "registration/registry_entries.h"
#include "registration/registry_reader.h"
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

    // Stored with the terminating null, as readers of REG_SZ values expect.
    EXPECT_EQ(ReadMachineValueSize(RegistryView::Bits32, kEntryPath, L"DisplayVersion"), (10u + 1u) * sizeof(wchar_t));

    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kProductKeyPath));
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits64, kEntryPath));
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
    EXPECT_TRUE(appInfo.SetAppSpreaderId(L""));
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

// The key's access list in SDDL.
std::wstring AccessListOf(HKEY key) {
    DWORD size = 0;
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<BYTE> descriptor(size);
    if (size == 0 || RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size) != ERROR_SUCCESS) {
        return L"unreadable";
    }
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return L"unreadable";
    }
    const std::wstring copy = text;
    LocalFree(text);
    return copy;
}

// An earlier install (or a tool) left the key closed to us: its permissions are widened and the
// values written all the same. The widening adds interactive users' full access and takes nobody's
// away. Regression: it replaced the whole list, so the administrators and the system lost theirs.
TEST_F(RegistryEntries, AppInfoKeyClosedToUsIsOpenedUpKeepingEveryonesAccess) {
    {
        AppInfoKey earlier(kProductKey);
        ASSERT_TRUE(earlier.Open());
    }
    // KR read, KA full access; BA the administrators, SY the system; P protected.
    PSECURITY_DESCRIPTOR readOnlyForAdministrators = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;BA)(A;;KA;;;SY)", SDDL_REVISION_1,
                                                                     &readOnlyForAdministrators, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppInfoPath.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnlyForAdministrators), ERROR_SUCCESS);
    RegCloseKey(key);
    LocalFree(readOnlyForAdministrators);
    HKEY denied = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppInfoPath.c_str(), 0, KEY_ALL_ACCESS, &denied), ERROR_ACCESS_DENIED)
        << "the key must be closed to us for this test";

    AppInfoKey appInfo(kProductKey);
    ASSERT_TRUE(appInfo.Open());
    EXPECT_TRUE(appInfo.SetAppPath(L"C:\\Reopened\\"));
    EXPECT_EQ(ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppPath"), L"C:\\Reopened\\");
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppInfoPath.c_str(), 0, READ_CONTROL, &key), ERROR_SUCCESS);
    EXPECT_EQ(AccessListOf(key), L"D:P(A;;KR;;;BA)(A;;KA;;;SY)(A;CI;KA;;;IU)");
    RegCloseKey(key);
}

TEST_F(RegistryEntries, AppInfoSettersWriteNothingWithoutAnOpenKey) {
    AppInfoKey appInfo(kProductKey);
    EXPECT_FALSE(appInfo.SetAppPath(L"C:\\x\\"));
    EXPECT_FALSE(MachineKeyExists(RegistryView::Bits32, kAppInfoPath));
}

}  // namespace
