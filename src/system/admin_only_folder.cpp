#include "system/admin_only_folder.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "system/install_log.h"
#include "system/known_folders.h"
#include "system/trusted_accounts.h"
#include "system/link_safe_files.h"

namespace {

// Administrators and SYSTEM: full access, inherited by every folder and file made inside; nothing
// inherited from the parent (P); owned by Administrators.
constexpr const wchar_t* kAdminOnlyDescriptor = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// The same without the owner, for a system that will not let it be given: the creator's default
// owner, Administrators for an elevated administrator, is taken instead.
constexpr const wchar_t* kAdminOnlyAccessList = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// A folder made on the way to an install folder: Administrators and SYSTEM as above, users may
// list and pass through it (for this folder only), nothing inherited from the parent.
constexpr const wchar_t* kClosedParentAccessList = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;;0x1200a9;;;BU)";

// True when no entry of `list`, inherited ones included, lets anyone else do anything at all: a
// dump in the folder holds the process's memory, so even reading is theirs alone. Entry kinds
// other than the plain allow and deny are taken to allow: they are not ours.
bool OnlyTrustedMayAccess(PACL list, const std::vector<BYTE>& self) {
    if (list == nullptr) return false;  // no list at all lets everyone do everything
    ACL_SIZE_INFORMATION size{};
    if (!GetAclInformation(list, &size, sizeof(size), AclSizeInformation)) return false;
    for (DWORD index = 0; index < size.AceCount; ++index) {
        ACE_HEADER* entry = nullptr;
        if (!GetAce(list, index, reinterpret_cast<void**>(&entry))) return false;
        if (entry->AceType == ACCESS_DENIED_ACE_TYPE) continue;
        if (entry->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
        const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if (allowed->Mask != 0 && !IsTrustedAccount(const_cast<DWORD*>(&allowed->SidStart), self)) return false;
    }
    return true;
}

class SecurityAttributes {
public:
    explicit SecurityAttributes(const wchar_t* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) {
            descriptor_.reset(descriptor);
        }
        attributes_.lpSecurityDescriptor = descriptor_.get();
    }
    // Null when the descriptor could not be built: nothing is then made.
    SECURITY_ATTRIBUTES* get() { return descriptor_ ? &attributes_ : nullptr; }

private:
    UniqueLocalMemory descriptor_;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

bool CreateWithDescriptor(const std::wstring& path, const wchar_t* sddl) {
    SecurityAttributes attributes(sddl);
    return attributes.get() != nullptr && CreateDirectoryW(path.c_str(), attributes.get());
}

constexpr DWORD kHoldAccess = FILE_READ_ATTRIBUTES | READ_CONTROL;

}  // namespace

bool IsAdminOnly(HANDLE object) {
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                        nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueLocalMemory descriptorOwner(descriptor);
    const std::vector<BYTE> self = ProcessUserSid();
    return IsTrustedAccount(owner, self) && OnlyTrustedMayAccess(list, self);
}

UniqueFileHandle MakeAdminOnlyFolder(const std::wstring& path) {
    if (!CreateWithDescriptor(path, kAdminOnlyDescriptor)) {
        if (GetLastError() != ERROR_INVALID_OWNER || !CreateWithDescriptor(path, kAdminOnlyAccessList)) return {};
    }
    UniqueFileHandle folder = HoldRealFolder(path, kHoldAccess);
    if (folder && !IsAdminOnly(folder.get())) {
        folder.reset();
        SetLastError(ERROR_INVALID_SECURITY_DESCR);
    }
    return folder;
}

bool MakeFoldersClosedToOthers(const std::wstring& path) {
    return EnsureDirectory(path, [](const std::wstring& folder, bool isTarget) {
        if (isTarget) {
            return CreateWithDescriptor(folder, kAdminOnlyDescriptor) ||
                   (GetLastError() == ERROR_INVALID_OWNER && CreateWithDescriptor(folder, kAdminOnlyAccessList));
        }
        return CreateWithDescriptor(folder, kClosedParentAccessList);
    });
}

UniqueFileHandle CreateAdminOnlyFile(const std::wstring& path, DWORD access, DWORD share) {
    SecurityAttributes attributes(kAdminOnlyAccessList);
    if (attributes.get() == nullptr) return {};
    // CREATE_NEW fails on anything at the name, a link included, and never opens what it leads to.
    return UniqueFileHandle(CreateFileW(path.c_str(), access, share, attributes.get(), CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

UniqueFileHandle HoldAdminOnlyFolder(const std::wstring& path) {
    // Another process may make the folder between the look and the making (another administrator's
    // run, or a user racing to plant one): what it made is judged again, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (InspectEntry(path) == EntryKind::Folder) {
            UniqueFileHandle folder = HoldRealFolder(path, kHoldAccess);
            if (folder && IsAdminOnly(folder.get())) return folder;
        }
        if (InspectEntry(path) != EntryKind::Missing) {
            const std::wstring aside = SetAside(path);
            if (aside.empty()) return {};
            InstallLog::Get().Line(L"set aside " + path + L" as " + aside +
                                   L": it was not a folder only administrators can change");
        }
        UniqueFileHandle made = MakeAdminOnlyFolder(path);
        if (made || (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)) return made;
    }
    return {};
}
