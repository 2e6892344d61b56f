#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/unique_resource.h"
#include "support/registry_links.h"
#include "system/key_permissions.h"
#include "system/registry_no_follow.h"

namespace {

// Access lists in SDDL: KA full access to a key, KR read; CI inherited by subkeys; BA the
// administrators, SY the system, IU interactive users; P protected.
constexpr const wchar_t* kAdministratorsAndSystem = L"D:P(A;;KA;;;BA)(A;;KA;;;SY)";
// Interactive users read and set values (KEY_READ | KEY_SET_VALUE), for this key only: no
// subkeys or links of their own, and nothing inherited by keys made later.
constexpr const wchar_t* kWidened = L"D:P(A;;KA;;;BA)(A;;KA;;;SY)(A;;CCDCSWRPRC;;;IU)";

std::wstring AccessListOf(const std::wstring& path) { return KeyAccessListText(HKEY_CURRENT_USER, path); }

TEST(GrantKeyAccessRecursive, AddsInteractiveUsersToTheKeyAndEveryKeyBelowKeepingTheOthers) {
    ScratchKey scratch(L"key-tree");
    for (const wchar_t* below : {L"", L"one", L"one\\deeper", L"two"}) ASSERT_TRUE(scratch.Create(below));

    EXPECT_TRUE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path()));
    for (const wchar_t* below : {L"", L"one", L"one\\deeper", L"two"}) {
        EXPECT_EQ(AccessListOf(scratch.Below(below)), kWidened) << below;
    }
    // Widening twice is widening once: every install widens the key it finds closed.
    EXPECT_TRUE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path()));
    EXPECT_EQ(AccessListOf(scratch.path()), kWidened);
}

// A user who may write in the widened key plants a link in it standing for a key of the machine:
// the next widening must not open that key to them. Regression: keys were opened following links.
TEST(GrantKeyAccessRecursive, ALinkIsNeitherFollowedNorEntered) {
    ScratchKey scratch(L"key-links");
    ScratchKey target(L"key-link-target");
    for (const wchar_t* below : {L"", L"plain"}) ASSERT_TRUE(scratch.Create(below));
    for (const wchar_t* below : {L"", L"inside"}) ASSERT_TRUE(target.Create(below));
    const PlantedKeyLink link(HKEY_CURRENT_USER, scratch.Below(L"link"), NativeUserKeyPath(target.path()));
    const PlantedKeyLink deeperLink(HKEY_CURRENT_USER, scratch.Below(L"plain\\link"), NativeUserKeyPath(target.path()));
    ASSERT_TRUE(link.planted() && deeperLink.planted()) << "registry links are needed for this test";
    // Reached through the link, the target shows its own subkey: the link is real.
    UniqueRegistryKey through;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.Below(L"link\\inside").c_str(), 0, KEY_READ, through.put()),
              ERROR_SUCCESS);

    EXPECT_FALSE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path())) << "a link was met";
    EXPECT_EQ(AccessListOf(target.path()), kAdministratorsAndSystem);
    EXPECT_EQ(AccessListOf(target.Below(L"inside")), kAdministratorsAndSystem);
    // The keys beside and above the links are widened all the same.
    EXPECT_EQ(AccessListOf(scratch.path()), kWidened);
    EXPECT_EQ(AccessListOf(scratch.Below(L"plain")), kWidened);

    // The key asked for being a link itself changes nothing either.
    EXPECT_FALSE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.Below(L"link")));
    EXPECT_EQ(AccessListOf(target.path()), kAdministratorsAndSystem);
}

TEST(GrantKeyAccessRecursive, AMissingKeyFails) {
    ScratchKey scratch(L"key-missing");
    EXPECT_FALSE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path()));
    UniqueRegistryKey key;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS)
        << "nothing was created";
}

// Keys the installer opens, makes or reads are never reached through a registry link, wherever on
// the path one stands.
TEST(RegistryNoFollow, ALinkOnThePathStopsTheWalk) {
    ScratchKey scratch(L"no-follow");
    ASSERT_TRUE(scratch.Create(L"target"));
    ASSERT_TRUE(scratch.Create(L"real"));
    const PlantedKeyLink link(HKEY_CURRENT_USER, scratch.Below(L"link"), NativeUserKeyPath(scratch.Below(L"target")));
    ASSERT_TRUE(link.planted());
    const struct {
        const wchar_t* below;
        bool create;
        bool opened;
        bool linkMet;
    } cases[] = {
        {L"real", false, true, false},      {L"real\\made", true, true, false}, {L"link", false, false, true},
        {L"link\\made", true, false, true}, {L"link\\deeper", false, false, true},
    };
    for (const auto& c : cases) {
        const std::wstring path = scratch.Below(c.below);
        const NoFollowKey key = c.create ? CreateKeyNoFollow(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, 0)
                                         : OpenKeyNoFollow(HKEY_CURRENT_USER, path, KEY_READ, 0);
        EXPECT_EQ(key.key.valid(), c.opened) << testing::PrintToString(c.below);
        EXPECT_EQ(key.link, c.linkMet) << testing::PrintToString(c.below);
    }
    // Nothing was made in the key the link names.
    HKEY made = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.Below(L"target\\made").c_str(), 0, KEY_READ, &made),
              ERROR_SUCCESS);
    if (made != nullptr) RegCloseKey(made);
}

}  // namespace
