/*
 * Helpers for registry links and key access lists: PlantedKeyLink creates a link key pointing at a
 * native path and deletes the link itself when destroyed, NativeUserKeyPath builds such a target
 * for a key under the current user, and ScratchKey gives each test a key under HKEY_CURRENT_USER
 * that is cleared before and after use. KeyAccessListText and SetKeyAccessList read and write a
 * key's DACL as SDDL.
 */
#include "support/registry_links.h"

#include <sddl.h>

#include <utility>
#include <vector>

#include "base/unique_resource.h"

PlantedKeyLink::PlantedKeyLink(HKEY root, std::wstring linkPath, const std::wstring& target)
    : root_(root), path_(std::move(linkPath)) {
    UniqueRegistryKey link;
    // An empty target plants nothing, and planted_ stays false.
    if (target.empty() || RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK,
                                          KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, link.put(), nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The target is stored as REG_LINK data without a terminating null, its length given as the
    // byte count.
    planted_ = RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK, reinterpret_cast<const BYTE*>(target.data()),
                              static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

PlantedKeyLink::~PlantedKeyLink() {
    using DeleteKeyFunction = LONG(WINAPI*)(HANDLE);
    // NtDeleteKey is looked up at run time in ntdll; when it cannot be found the link is left in
    // place.
    const auto deleteKey = reinterpret_cast<DeleteKeyFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    UniqueRegistryKey link;
    if (deleteKey != nullptr &&
        RegOpenKeyExW(root_, path_.c_str(), REG_OPTION_OPEN_LINK, DELETE, link.put()) == ERROR_SUCCESS) {
        deleteKey(link.get());
    }
}

std::wstring NativeUserKeyPath(const std::wstring& path) {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD size = 0;
    // The first call only reports the buffer size the TokenUser data needs.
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

std::wstring KeyAccessListText(HKEY root, const std::wstring& path) {
    UniqueRegistryKey key;
    // Only READ_CONTROL is asked for, which is all that reading the DACL needs.
    if (RegOpenKeyExW(root, path.c_str(), REG_OPTION_OPEN_LINK, READ_CONTROL, key.put()) != ERROR_SUCCESS) {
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

bool SetKeyAccessList(HKEY key, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
    const UniqueLocalMemory owner(descriptor);
    return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
}

// The process id in the name keeps test processes running at once apart; a leftover tree under the
// same name is deleted first.
ScratchKey::ScratchKey(const std::wstring& name)
    : path_(L"Software\\QuilloTests\\" + name + L"-" + std::to_wstring(GetCurrentProcessId())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

ScratchKey::~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

bool ScratchKey::Create(const std::wstring& below) const {
    HKEY key = nullptr;
    // KEY_ALL_ACCESS includes the WRITE_DAC right that setting the access list needs.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Below(below).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const bool listed = SetKeyAccessList(key, L"D:P(A;;KA;;;BA)(A;;KA;;;SY)");
    RegCloseKey(key);
    return listed;
}
