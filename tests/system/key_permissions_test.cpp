#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>
#include <utility>
#include <vector>

#include "base/unique_resource.h"
#include "system/key_permissions.h"

namespace {

// Access lists in SDDL: KA full access to a key, KR read; CI inherited by subkeys; BA the
// administrators, SY the system, IU interactive users; P protected.
constexpr const wchar_t* kAdministratorsAndSystem = L"D:P(A;;KA;;;BA)(A;;KA;;;SY)";
constexpr const wchar_t* kWidened = L"D:P(A;;KA;;;BA)(A;;KA;;;SY)(A;CI;KA;;;IU)";

// A key of its own for one test under HKEY_CURRENT_USER, removed with its subkeys at the end.
class ScratchKey {
public:
    explicit ScratchKey(const std::wstring& name)
        : path_(L"Software\\QuilloTests\\" + name + L"-" + std::to_wstring(GetCurrentProcessId())) {
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

    const std::wstring& path() const { return path_; }
    std::wstring Below(const std::wstring& below) const { return below.empty() ? path_ : path_ + L"\\" + below; }

    // Creates the key (and those above it) with the administrators' and the system's full access.
    bool Create(const std::wstring& below) const {
        UniqueRegistryKey key;
        return RegCreateKeyExW(HKEY_CURRENT_USER, Below(below).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                               key.put(), nullptr) == ERROR_SUCCESS &&
               SetAccessList(key.get(), kAdministratorsAndSystem);
    }

    static bool SetAccessList(HKEY key, const wchar_t* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
            return false;
        }
        const UniqueLocalMemory owner(descriptor);
        return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    }

private:
    std::wstring path_;
};

// The key's access list in SDDL, the key opened as itself (a link as the link).
std::wstring AccessListOf(const std::wstring& path) {
    UniqueRegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), REG_OPTION_OPEN_LINK, READ_CONTROL, key.put()) != ERROR_SUCCESS) {
        return L"unreadable";
    }
    DWORD size = 0;
    RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<BYTE> descriptor(size);
    if (size == 0 || RegGetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor.data(), &size) != ERROR_SUCCESS) {
        return L"unreadable";
    }
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return L"unreadable";
    }
    const UniqueLocalMemory textOwner(text);
    return text;
}

// The native path of a key under HKEY_CURRENT_USER, as a link's target names it.
std::wstring NativeUserKeyPath(const std::wstring& path) {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    wchar_t* sid = nullptr;
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
        return {};
    }
    const UniqueLocalMemory sidOwner(sid);
    return std::wstring(L"\\Registry\\User\\") + sid + L"\\" + path;
}

// A registry link under HKEY_CURRENT_USER standing for another key, as an ordinary user could
// plant one in a key open to them; deleted at the end. Deleting it through the registry's usual
// calls would delete the key it names: the link is opened as itself and deleted by the native call.
class PlantedKeyLink {
public:
    PlantedKeyLink(std::wstring linkPath, const std::wstring& targetPath) : path_(std::move(linkPath)) {
        UniqueRegistryKey link;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                            KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.put(), nullptr) != ERROR_SUCCESS) {
            return;
        }
        const std::wstring target = NativeUserKeyPath(targetPath);
        planted_ = !target.empty() &&
                   RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                                  reinterpret_cast<const BYTE*>(target.data()),
                                  static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~PlantedKeyLink() {
        using DeleteKeyFunction = LONG(WINAPI*)(HANDLE);
        const auto deleteKey =
            reinterpret_cast<DeleteKeyFunction>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey"));
        UniqueRegistryKey link;
        if (deleteKey != nullptr && RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), REG_OPTION_OPEN_LINK, DELETE,
                                                  link.put()) == ERROR_SUCCESS) {
            deleteKey(link.get());
        }
    }
    PlantedKeyLink(const PlantedKeyLink&) = delete;
    PlantedKeyLink& operator=(const PlantedKeyLink&) = delete;

    bool planted() const { return planted_; }

private:
    std::wstring path_;
    bool planted_ = false;
};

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
    const PlantedKeyLink link(scratch.Below(L"link"), target.path());
    const PlantedKeyLink deeperLink(scratch.Below(L"plain\\link"), target.path());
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

}  // namespace
