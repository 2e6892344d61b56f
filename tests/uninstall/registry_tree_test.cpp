// The removal's registry work never reaches through a registry link a user planted below a key
// open to them, and a rollback makes a key again with the access list it had.
#include "uninstall/registry_tree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/registry_links.h"

namespace {

bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    const bool exists = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (key != nullptr) RegCloseKey(key);
    return exists;
}

TEST(RemovalRegistry, ALinkBelowAKeyStopsItsSnapshotAndDeletionAndTheKeyItNamesStays) {
    ScratchKey scratch(L"removal-link");
    ASSERT_TRUE(scratch.Create(L"victim\\inside"));
    ASSERT_TRUE(scratch.Create(L"product"));
    const PlantedKeyLink link(HKEY_CURRENT_USER, scratch.Below(L"product\\link"),
                              NativeUserKeyPath(scratch.Below(L"victim")));
    ASSERT_TRUE(link.planted());

    // Nothing is deleted that could not be put back.
    EXPECT_FALSE(SnapshotKeyTree(RecordedHive::CurrentUser, scratch.Below(L"product")).has_value());
    EXPECT_FALSE(DeleteKeyTree(RecordedHive::CurrentUser, scratch.Below(L"product")));
    EXPECT_TRUE(KeyExists(scratch.Below(L"victim\\inside")));
    // A key reached through the link is neither read nor deleted, nor made again.
    EXPECT_FALSE(SnapshotKeyTree(RecordedHive::CurrentUser, scratch.Below(L"product\\link\\inside")).has_value());
    EXPECT_FALSE(DeleteKeyTree(RecordedHive::CurrentUser, scratch.Below(L"product\\link\\inside")));
    EXPECT_FALSE(RestoreRegistryRecord({RemovalAction::Key, scratch.Below(L"product\\link\\made"),
                                        RecordedHive::CurrentUser}));
    EXPECT_TRUE(KeyExists(scratch.Below(L"victim\\inside")));
    EXPECT_FALSE(KeyExists(scratch.Below(L"victim\\made")));
}

TEST(RemovalRegistry, ARolledBackKeyGetsTheAccessListItHad) {
    ScratchKey scratch(L"removal-access");
    ASSERT_TRUE(scratch.Create(L"product\\sub"));
    // The key made on the way keeps the registry's default list, the one below it was given its own.
    const std::wstring before = KeyAccessListText(HKEY_CURRENT_USER, scratch.Below(L"product"));
    const std::wstring beforeSub = KeyAccessListText(HKEY_CURRENT_USER, scratch.Below(L"product\\sub"));
    ASSERT_NE(before, beforeSub);
    const std::optional<std::vector<RemovalRecord>> snapshot =
        SnapshotKeyTree(RecordedHive::CurrentUser, scratch.Below(L"product"));
    ASSERT_TRUE(snapshot.has_value());
    ASSERT_TRUE(DeleteKeyTree(RecordedHive::CurrentUser, scratch.Below(L"product")));
    EXPECT_FALSE(KeyExists(scratch.Below(L"product")));
    for (const RemovalRecord& record : *snapshot) EXPECT_TRUE(RestoreRegistryRecord(record));
    EXPECT_EQ(KeyAccessListText(HKEY_CURRENT_USER, scratch.Below(L"product")), before);
    EXPECT_EQ(KeyAccessListText(HKEY_CURRENT_USER, scratch.Below(L"product\\sub")), beforeSub);
}

}  // namespace
