#include "uninstall/removal_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::wstring kInstall = L"C:\\Program Files (x86)\\ZEVudedEdudev";
const std::wstring kStartMenu = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quillo屏幕录制";
const std::wstring kDesktopLink = L"C:\\users\\Public\\Desktop\\Quillo屏幕录制.lnk";
const std::wstring kDataFile = L"C:\\users\\张三\\Local Settings\\Application Data\\ZEVudedEdudevUser\\ZEVudedEdudevUser.ini";

ProductScope Scope() {
    return ProductScope{kInstall, {kStartMenu + L"\\卸载.lnk", kDesktopLink, kInstall + L"\\访问官方网站.url"}, kStartMenu,
                        {L"C:\\users\\张三", L"C:\\users\\Public"}};
}

InstallRecord Record() {
    InstallRecord record;
    record.installFolder = kInstall + L"\\";
    record.files = {{L"Launcher.exe"}, {L"数据\\a.dat"}};
    record.folders = {L"数据", L"数据\\深"};
    record.links = {kDesktopLink, kInstall + L"\\访问官方网站.url"};
    record.linkFolders = {kStartMenu};
    record.keys = {{RecordedHive::LocalMachine32, L"SoftWare\\ZEVudedEdudev"},
                   {RecordedHive::LocalMachine32, L"SoftWare\\ZEVudedEdudev\\AppInfo"},
                   {RecordedHive::LocalMachine32,
                    L"software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制"}};
    record.values = {{RecordedHive::LocalMachine32, L"SoftWare\\ZEVudedEdudev\\AppInfo", L"AppPath", kInstall + L"\\"}};
    record.versionFile = kInstall + L"\\ZEVudedEdudevUserVersion.ini";
    record.userDataFile = kDataFile;
    return record;
}

TEST(RemovalPlan, TakesEverythingAnInstallRecordsWithinTheProductsPlaces) {
    const RemovalPlan plan = PlanRemoval(Record(), Scope(), false);
    EXPECT_EQ(plan.refusals, std::vector<std::wstring>{});
    EXPECT_EQ(plan.files, (std::vector<std::wstring>{L"Launcher.exe", L"数据\\a.dat", L"ZEVudedEdudevUserVersion.ini"}));
    EXPECT_EQ(plan.links.size(), 2u);
    EXPECT_EQ(plan.userData, kDataFile);
    EXPECT_FALSE(plan.userDataIsFolder);
    // Children before their parents, and the values in a key that goes whole are not handled twice.
    ASSERT_EQ(plan.keys.size(), 3u);
    EXPECT_EQ(plan.keys[1].path, L"SoftWare\\ZEVudedEdudev\\AppInfo");
    EXPECT_EQ(plan.keys[2].path, L"SoftWare\\ZEVudedEdudev");
    EXPECT_TRUE(plan.values.empty());
    // Emptied folders go innermost first, the install folder after its own, then the link and data folders.
    EXPECT_EQ(plan.tidyFolders,
              (std::vector<std::wstring>{kInstall + L"\\数据\\深", kInstall + L"\\数据", kInstall, kStartMenu,
                                         L"C:\\users\\张三\\Local Settings\\Application Data\\ZEVudedEdudevUser"}));
    EXPECT_EQ(plan.installMadeFolders, (std::vector<std::wstring>{L"数据\\深", L"数据"}));
}

TEST(RemovalPlan, DeletingUserDataTakesTheWholeDataFolder) {
    const RemovalPlan plan = PlanRemoval(Record(), Scope(), true);
    EXPECT_EQ(plan.userData, L"C:\\users\\张三\\Local Settings\\Application Data\\ZEVudedEdudevUser");
    EXPECT_TRUE(plan.userDataIsFolder);
}

struct Hostile {
    const char* what;
    void (*plant)(InstallRecord&);
};

// A record names what it likes: whatever lies outside the install folder, the product's links and
// keys, or a user's data folder is refused with a reason and never planned.
TEST(RemovalPlan, RefusesWhatIsNotTheProducts) {
    const std::vector<Hostile> cases = {
        {"a link elsewhere", [](InstallRecord& r) { r.links = {L"C:\\windows\\system32\\kernel32.dll"}; }},
        {"a link folder elsewhere", [](InstallRecord& r) { r.linkFolders = {L"C:\\windows"}; }},
        {"a version file outside", [](InstallRecord& r) { r.versionFile = L"C:\\windows\\win.ini"; }},
        {"a version file through a parent step", [](InstallRecord& r) { r.versionFile = kInstall + L"\\..\\x.ini"; }},
        {"a data file of another name", [](InstallRecord& r) { r.userDataFile = L"C:\\users\\张三\\ntuser.dat"; }},
        {"a data file outside every profile",
         [](InstallRecord& r) { r.userDataFile = L"C:\\windows\\ZEVudedEdudevUser\\ZEVudedEdudevUser.ini"; }},
        {"a system key", [](InstallRecord& r) { r.keys = {{RecordedHive::LocalMachine32, L"Software\\Microsoft"}}; }},
        {"a key beside the product's",
         [](InstallRecord& r) { r.keys = {{RecordedHive::LocalMachine32, L"Software\\ZEVudedEdudevOther"}}; }},
        {"a user's key", [](InstallRecord& r) { r.keys = {{RecordedHive::CurrentUser, L"Software\\ZEVudedEdudev"}}; }},
        {"a value elsewhere",
         [](InstallRecord& r) { r.values = {{RecordedHive::LocalMachine32, L"Software\\Microsoft\\Windows", L"x", L""}}; }},
    };
    const RemovalPlan sound = PlanRemoval(Record(), Scope(), false);
    for (const Hostile& hostile : cases) {
        InstallRecord record = Record();
        hostile.plant(record);
        const RemovalPlan plan = PlanRemoval(record, Scope(), false);
        EXPECT_EQ(plan.refusals.size(), 1u) << hostile.what;
        for (const std::wstring& link : plan.links) EXPECT_TRUE(IsProductLink(Scope(), link)) << hostile.what;
        EXPECT_LE(plan.files.size(), sound.files.size()) << hostile.what;
        for (const RecordedKey& key : plan.keys) EXPECT_TRUE(IsProductOwnedKey(key.hive, key.path)) << hostile.what;
        for (const RecordedValue& value : plan.values) EXPECT_TRUE(IsProductOwnedKey(value.hive, value.key)) << hostile.what;
        for (const std::wstring& folder : plan.tidyFolders) EXPECT_TRUE(IsTidyableFolder(Scope(), folder)) << hostile.what;
        if (!plan.userData.empty()) EXPECT_EQ(plan.userData, kDataFile) << hostile.what;
    }
}

struct KeyCase {
    RecordedHive hive;
    const wchar_t* key;
    bool owned;
    bool inProductKey;
};

TEST(ProductScope, KnowsTheProductsOwnKeys) {
    const std::vector<KeyCase> cases = {
        {RecordedHive::LocalMachine32, L"SoftWare\\ZEVudedEdudev", true, true},
        {RecordedHive::LocalMachine32, L"SOFTWARE\\zevudededudev\\AppInfo", true, true},
        {RecordedHive::LocalMachine32, L"Software\\ZEVudedEdudev\\", true, true},
        {RecordedHive::LocalMachine32, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制", true, false},
        {RecordedHive::LocalMachine32, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false, false},
        {RecordedHive::LocalMachine32, L"Software\\ZEVudedEdudevX", false, false},
        {RecordedHive::LocalMachine32, L"Software", false, false},
        {RecordedHive::CurrentUser, L"Software\\ZEVudedEdudev", false, false},
    };
    for (const KeyCase& key : cases) {
        EXPECT_EQ(IsProductOwnedKey(key.hive, key.key), key.owned) << testing::PrintToString(std::wstring(key.key));
        EXPECT_EQ(IsInProductKey(key.hive, key.key), key.inProductKey) << testing::PrintToString(std::wstring(key.key));
    }
}

TEST(ProductScope, NamesOnlyPathsStrictlyBelowAFolder) {
    EXPECT_EQ(RelativeBelow(kInstall, kInstall + L"\\a\\b.txt"), L"a\\b.txt");
    EXPECT_EQ(RelativeBelow(kInstall + L"\\", L"c:\\program files (x86)\\zevudededudev\\A"), L"A");
    for (const std::wstring& outside : {kInstall, kInstall + L"\\", kInstall + L"X\\a", kInstall + L"\\..\\a",
                                        kInstall + L"\\a:stream", std::wstring(L"C:\\a"), std::wstring()}) {
        EXPECT_FALSE(RelativeBelow(kInstall, outside)) << testing::PrintToString(outside);
    }
}

}  // namespace
