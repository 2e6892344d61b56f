/*
 * Builds a new self-relative security descriptor that gives one trustee a single explicit allowed
 * entry. The old list is copied in order, the trustee's explicit entries are dropped, and the new
 * entry goes after the remaining explicit entries and before the inherited ones. Its inheritance
 * control bits are carried over. Failures print the call's name and last error and yield an empty
 * vector.
 */
#include "system/everyone_access.h"

#include <algorithm>
#include <cstdio>

namespace {

// The entry kinds whose trustee SID follows the common header and the access mask.
bool HasPlainSid(const ACE_HEADER& header) {
    // Other entry kinds lay out further fields before the SID, so reading SidStart on them would
    // not find it.
    switch (header.AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_DENIED_ACE_TYPE:
    case SYSTEM_AUDIT_ACE_TYPE:
    case SYSTEM_ALARM_ACE_TYPE:
        return true;
    default:
        return false;
    }
}

bool IsEntryFor(const ACE_HEADER* entry, PSID sid) {
    if (!HasPlainSid(*entry)) return false;
    const auto* plain = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entry);
    // SidStart is the first DWORD of the SID stored inline in the entry; EqualSid takes a
    // non-const PSID, hence the cast.
    return EqualSid(const_cast<DWORD*>(&plain->SidStart), sid) != FALSE;
}

// The inheritance state to carry from the old descriptor to the new one.
SECURITY_DESCRIPTOR_CONTROL InheritanceBitsToKeep(SECURITY_DESCRIPTOR_CONTROL old) {
    SECURITY_DESCRIPTOR_CONTROL keep = 0;
    // An auto-inherited old list keeps that mark and the request bit that goes with it; a
    // protected one stays protected, so its parent's entries are not merged back in.
    if (old & SE_DACL_AUTO_INHERITED) keep |= SE_DACL_AUTO_INHERIT_REQ | SE_DACL_AUTO_INHERITED;
    if (old & SE_DACL_PROTECTED) keep |= SE_DACL_PROTECTED;
    return keep;
}

// The new access list: explicit entries but the trustee's, the trustee's new entry, then the
// inherited entries, unchanged. `storage` holds it; false after printing the failure.
bool BuildAccessList(PACL old, const AllowedEntry& added, std::vector<DWORD>& storage) {
    const PSID trustee = SidPointer(added.trustee);
    // No list at all (a NULL access list) counts as an empty one.
    ACL_SIZE_INFORMATION oldSize{};
    // With no old list, the size counts only the ACL header and AceCount stays 0, so the loop adds
    // just the new entry.
    oldSize.AclBytesInUse = sizeof(ACL);
    BYTE revision = ACL_REVISION;
    if (old != nullptr) {
        if (!GetAclInformation(old, &oldSize, sizeof(oldSize), AclSizeInformation)) {
            return ReportPermissionFailure("GetAclInformation() failed. Error %d\n");
        }
        // The revision is raised to the old list's when that is higher, so its entries can be
        // copied unchanged.
        revision = std::max<BYTE>(revision, old->AclRevision);
    }
    // ACCESS_ALLOWED_ACE already holds the SID's first DWORD, so that DWORD is subtracted: for a
    // 12-byte SID, 12 - 4 + 12 = 20.
    const DWORD addedEntrySize = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(trustee);
    // Rounded up to a multiple of four as an ACL size must be: with no old list, 8 + 20 + 3 = 31
    // masks to 28, exactly seven DWORDs.
    const DWORD size = (oldSize.AclBytesInUse + addedEntrySize + 3) & ~3u;
    storage.assign(size / sizeof(DWORD), 0);
    const auto list = reinterpret_cast<PACL>(storage.data());
    if (!InitializeAcl(list, size, revision)) return ReportPermissionFailure("InitializeAcl() failed. Error %d\n");

    DWORD index = 0;
    bool entryAdded = false;
    // Runs one step past the last old entry (entry left null) so the new entry is still added when
    // no inherited entry follows.
    for (; index <= oldSize.AceCount; ++index) {
        ACE_HEADER* entry = nullptr;
        if (index < oldSize.AceCount && !GetAce(old, index, reinterpret_cast<void**>(&entry))) {
            return ReportPermissionFailure("GetAce() failed. Error %d\n");
        }
        const bool inherited = entry != nullptr && (entry->AceFlags & INHERITED_ACE) != 0;
        if (!entryAdded && (entry == nullptr || inherited)) {
            if (!AddAccessAllowedAceEx(list, revision, added.inheritance, added.rights, trustee)) {
                return ReportPermissionFailure("AddAccessAllowedAceEx() failed. Error %d\n");
            }
            entryAdded = true;
        }
        if (entry == nullptr) break;
        // Any explicit allowed, denied, audit or alarm entry for the trustee is dropped; its
        // inherited entries stay.
        if (!inherited && IsEntryFor(entry, trustee)) continue;
        // MAXDWORD appends to the end of the list being built, keeping the old order.
        if (!AddAce(list, revision, MAXDWORD, entry, entry->AceSize)) return ReportPermissionFailure("AddAce() failed. Error %d\n");
    }
    return true;
}

}  // namespace

bool ReportPermissionFailure(const char* format) {
    std::printf(format, static_cast<int>(GetLastError()));
    std::fflush(stdout);
    return false;
}

std::vector<BYTE> DescriptorOpenedToEveryone(PSECURITY_DESCRIPTOR old, const SecurityId& everyone) {
    return DescriptorWithAllowedEntry(old, {everyone, GENERIC_ALL, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE});
}

std::vector<BYTE> DescriptorWithAllowedEntry(PSECURITY_DESCRIPTOR old, const AllowedEntry& added) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL oldList = nullptr;
    if (!GetSecurityDescriptorDacl(old, &present, &oldList, &defaulted)) {
        ReportPermissionFailure("GetSecurityDescriptorDacl() failed. Error %d\n");
        return {};
    }
    std::vector<DWORD> newList;
    // A list marked absent is passed on as null, which BuildAccessList treats as empty.
    if (!BuildAccessList(present ? oldList : nullptr, added, newList)) return {};

    SECURITY_DESCRIPTOR descriptor{};
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) {
        ReportPermissionFailure("InitializeSecurityDescriptor() failed.Error %d\n");
        return {};
    }
    // The descriptor only points into newList, which must stay alive until MakeSelfRelativeSD
    // copies it below.
    if (!SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<PACL>(newList.data()), FALSE)) {
        ReportPermissionFailure("SetSecurityDescriptorDacl() failed. Error %d\n");
        return {};
    }
    SECURITY_DESCRIPTOR_CONTROL oldControl = 0;
    DWORD oldRevision = 0;
    if (!GetSecurityDescriptorControl(old, &oldControl, &oldRevision)) {
        ReportPermissionFailure("GetSecurityDescriptorControl() failed.Error %d\n");
        return {};
    }
    if (const SECURITY_DESCRIPTOR_CONTROL keep = InheritanceBitsToKeep(oldControl); keep != 0) {
        if (!SetSecurityDescriptorControl(&descriptor, keep, keep)) {
            ReportPermissionFailure("SetSecurityDescriptorControl() failed.Error %d\n");
            return {};
        }
    }
    DWORD size = 0;
    // This first call only measures: it fails and leaves the needed size in `size`, so a size of
    // zero means nothing could be measured.
    MakeSelfRelativeSD(&descriptor, nullptr, &size);
    std::vector<BYTE> selfRelative(size);
    if (size == 0 || !MakeSelfRelativeSD(&descriptor, selfRelative.data(), &size)) {
        ReportPermissionFailure("MakeSelfRelativeSD() failed. Error %d\n");
        return {};
    }
    return selfRelative;
}
