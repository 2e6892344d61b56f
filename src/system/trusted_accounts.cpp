/*
 * Decides whether an account or a security descriptor is in the hands of the trusted accounts
 * only. IsTrustedAccount accepts Administrators, SYSTEM, TrustedInstaller and the account from
 * ProcessUserSid. LetsOthersChange checks a descriptor's owner and then each entry of its access
 * list against those accounts. It answers true whenever any part of the descriptor cannot be read.
 */
#include "system/trusted_accounts.h"

#include <sddl.h>

#include "base/unique_resource.h"

namespace {

// NT SERVICE\TrustedInstaller, which owns the system's own folders.
constexpr const wchar_t* kTrustedInstallerSid = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool IsTrustedInstaller(PSID sid) {
    PSID trustedInstaller = nullptr;
    // The text is converted anew on each call; if conversion fails, no account counts as
    // TrustedInstaller.
    if (!ConvertStringSidToSidW(kTrustedInstallerSid, &trustedInstaller)) return false;
    const UniqueLocalMemory owner(trustedInstaller);
    return EqualSid(sid, trustedInstaller) != FALSE;
}

// Every right that changes a folder, what it holds, who may use it or who owns it.
constexpr DWORD kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | FILE_WRITE_EA |
                                FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

}  // namespace

std::vector<BYTE> ProcessUserSid() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return {};
    DWORD needed = 0;
    // This first call only reports the size needed, so its failure is expected and ignored.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), needed, &needed)) return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const BYTE*>(sid);
    // The identifier lies inside buffer, which ends with the function, so its bytes are copied
    // out.
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

bool IsTrustedAccount(PSID sid, const std::vector<BYTE>& self) {
    if (sid == nullptr || !IsValidSid(sid)) return false;
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid)) return true;
    if (IsTrustedInstaller(sid)) return true;
    return !self.empty() && EqualSid(sid, const_cast<BYTE*>(self.data()));
}

bool LetsOthersChange(PSECURITY_DESCRIPTOR descriptor, const std::vector<BYTE>& self) {
    if (descriptor == nullptr) return true;
    PSID owner = nullptr;
    BOOL ownerDefaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) || !IsTrustedAccount(owner, self)) return true;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted)) return true;
    // No list at all lets everyone do anything.
    if (!present || list == nullptr) return true;
    ACL_SIZE_INFORMATION size{};
    if (!GetAclInformation(list, &size, sizeof(size), AclSizeInformation)) return true;
    for (DWORD index = 0; index < size.AceCount; ++index) {
        ACE_HEADER* entry = nullptr;
        if (!GetAce(list, index, reinterpret_cast<void**>(&entry))) return true;
        // Deny entries only take rights away, and inherit-only entries do not apply to the folder
        // itself, so neither can let anyone change it.
        if (entry->AceType == ACCESS_DENIED_ACE_TYPE || (entry->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        if (entry->AceType != ACCESS_ALLOWED_ACE_TYPE) return true;
        const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // Entries granting none of the change rights are passed over: an allow for Users with read
        // and execute is skipped, while one with FILE_ADD_FILE goes on to the account check and
        // makes the answer true.
        if ((allowed->Mask & kChangeRights) == 0) continue;
        if (!IsTrustedAccount(const_cast<DWORD*>(&allowed->SidStart), self)) return true;
    }
    return false;
}
