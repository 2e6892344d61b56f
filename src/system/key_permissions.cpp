#include "system/key_permissions.h"

#include <vector>

#include "base/unique_resource.h"
#include "system/security_ids.h"

namespace {

// One descriptor, built once, given to every key of the walk.
class InteractiveFullAccess {
public:
    InteractiveFullAccess() : sid_(InteractiveUsersSid()) {
        const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(SidPointer(sid_));
        list_.assign((size + 3) / sizeof(DWORD), 0);
        const auto list = reinterpret_cast<PACL>(list_.data());
        valid_ = InitializeAcl(list, static_cast<DWORD>(list_.size() * sizeof(DWORD)), ACL_REVISION) &&
                 AddAccessAllowedAce(list, ACL_REVISION, KEY_ALL_ACCESS, SidPointer(sid_)) &&
                 InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
                 SetSecurityDescriptorDacl(&descriptor_, TRUE, list, FALSE);
    }
    InteractiveFullAccess(const InteractiveFullAccess&) = delete;
    InteractiveFullAccess& operator=(const InteractiveFullAccess&) = delete;

    bool valid() const { return valid_; }
    PSECURITY_DESCRIPTOR descriptor() { return &descriptor_; }

private:
    SecurityId sid_;
    std::vector<DWORD> list_;
    SECURITY_DESCRIPTOR descriptor_{};
    bool valid_ = false;
};

bool GrantKeyAccess(HKEY parent, const std::wstring& subKeyPath, InteractiveFullAccess& access) {
    {
        UniqueRegistryKey key;
        if (RegOpenKeyExW(parent, subKeyPath.c_str(), 0, WRITE_DAC, key.put()) != ERROR_SUCCESS) return false;
        if (RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, access.descriptor()) != ERROR_SUCCESS) {
            return false;
        }
    }
    UniqueRegistryKey key;
    if (RegOpenKeyExW(parent, subKeyPath.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) return false;
    // Key names are at most 255 characters.
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = static_cast<DWORD>(std::size(name));
        const LONG result = RegEnumKeyExW(key.get(), index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return true;
        if (result != ERROR_SUCCESS) return false;
        if (!GrantKeyAccess(key.get(), std::wstring(name, nameLength), access)) return false;
    }
}

}  // namespace

bool GrantKeyAccessRecursive(HKEY rootKey, const std::wstring& subKeyPath) {
    InteractiveFullAccess access;
    if (!access.valid()) return false;
    return GrantKeyAccess(rootKey, subKeyPath, access);
}
