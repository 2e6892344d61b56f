#include "support/access_list.h"

#include <sddl.h>

#include <string>

#include "system/unique_resource.h"

namespace {

std::wstring SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return L"?";
    const UniqueLocalMemory owner(text);
    return text;
}

std::optional<AccessList> FromDescriptor(PSECURITY_DESCRIPTOR descriptor) {
    AccessList result;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    DWORD revision = 0;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted)) return std::nullopt;
    if (!GetSecurityDescriptorControl(descriptor, &result.control, &revision)) return std::nullopt;
    result.present = present && list != nullptr;
    if (!result.present) return result;
    ACL_SIZE_INFORMATION size{};
    if (!GetAclInformation(list, &size, sizeof(size), AclSizeInformation)) return std::nullopt;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(list, i, reinterpret_cast<void**>(&header))) return std::nullopt;
        const auto* plain = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
        result.entries.push_back({header->AceType, header->AceFlags, plain->Mask,
                                  SidText(const_cast<DWORD*>(&plain->SidStart))});
    }
    return result;
}

}  // namespace

void PrintTo(const AccessEntry& entry, std::ostream* out) {
    const char* kind = entry.type == ACCESS_ALLOWED_ACE_TYPE  ? "allow"
                       : entry.type == ACCESS_DENIED_ACE_TYPE ? "deny"
                                                              : "other";
    std::string sid(entry.sid.begin(), entry.sid.end());
    *out << kind << " " << sid << std::hex << " flags=0x" << int(entry.flags) << " mask=0x" << entry.mask << std::dec;
}

std::optional<AccessList> ReadFileAccessList(const std::wstring& path) {
    DWORD needed = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0) return std::nullopt;
    std::vector<BYTE> descriptor(needed);
    if (!GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed)) {
        return std::nullopt;
    }
    return FromDescriptor(descriptor.data());
}

std::optional<AccessList> ReadKeyAccessList(HKEY key) {
    DWORD needed = 0;
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &needed);
    if (needed == 0) return std::nullopt;
    std::vector<BYTE> descriptor(needed);
    if (RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &needed) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return FromDescriptor(descriptor.data());
}

bool WriteFileAccessList(const std::wstring& path, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
    const UniqueLocalMemory owner(descriptor);
    return SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != FALSE;
}

bool AllowsEveryoneFullAccess(const AccessList& list) {
    constexpr DWORD kReadWriteRun = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE;
    for (const AccessEntry& entry : list.entries) {
        if (entry.type != ACCESS_ALLOWED_ACE_TYPE || entry.sid != kEveryone || entry.inherited()) continue;
        if ((entry.mask & GENERIC_ALL) != 0 || (entry.mask & kReadWriteRun) == kReadWriteRun) return true;
    }
    return false;
}
