#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/unique_resource.h"
#include "support/access_list.h"
#include "system/key_permissions.h"

namespace {

constexpr const wchar_t* kInteractiveUsers = L"S-1-5-4";

// A key of its own for one test under HKEY_CURRENT_USER, removed with its subkeys at the end.
class ScratchKey {
public:
    explicit ScratchKey(const std::wstring& name)
        : path_(L"Software\\QuilloTests\\" + name + L"-" + std::to_wstring(GetCurrentProcessId())) {
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

    const std::wstring& path() const { return path_; }
    bool Create(const std::wstring& below) const {
        UniqueRegistryKey key;
        const std::wstring full = below.empty() ? path_ : path_ + L"\\" + below;
        return RegCreateKeyExW(HKEY_CURRENT_USER, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                               nullptr) == ERROR_SUCCESS;
    }

private:
    std::wstring path_;
};

void ExpectOnlyInteractiveUsers(const std::wstring& path) {
    SCOPED_TRACE(testing::PrintToString(path));
    UniqueRegistryKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, READ_CONTROL, key.put()), ERROR_SUCCESS);
    const std::optional<AccessList> list = ReadKeyAccessList(key.get());
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->present);
    const std::vector<AccessEntry> expected{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, kInteractiveUsers}};
    EXPECT_EQ(list->entries, expected);
}

TEST(GrantKeyAccessRecursive, GivesTheKeyAndEveryKeyBelowOneInteractiveUsersEntry) {
    ScratchKey scratch(L"key-tree");
    ASSERT_TRUE(scratch.Create(L"one\\deeper"));
    ASSERT_TRUE(scratch.Create(L"two"));

    EXPECT_TRUE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path()));
    for (const wchar_t* below : {L"", L"\\one", L"\\one\\deeper", L"\\two"}) ExpectOnlyInteractiveUsers(scratch.path() + below);
}

TEST(GrantKeyAccessRecursive, AKeyWithoutSubkeys) {
    ScratchKey scratch(L"key-leaf");
    ASSERT_TRUE(scratch.Create(L""));
    EXPECT_TRUE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path()));
    ExpectOnlyInteractiveUsers(scratch.path());
}

TEST(GrantKeyAccessRecursive, AMissingKeyFails) {
    ScratchKey scratch(L"key-missing");
    EXPECT_FALSE(GrantKeyAccessRecursive(HKEY_CURRENT_USER, scratch.path()));
    UniqueRegistryKey key;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.path().c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS)
        << "nothing was created";
}

}  // namespace
