/*
 * Reads, replaces and checks the access lists of files and folders through handles opened on them.
 * TryReadAccessDescriptor grows a buffer until the system's read fits. The tree functions hand
 * ChangeTreeThroughHandles a callback that receives each item's handle and its path relative to
 * the folder. CloseTreeToAdministrators records each item's old owner and access list in `before`
 * under that relative path. RestoreTreeAccessLists later looks them up by the same key, so both
 * calls must be given the same folder.
 */
#include "system/permissions.h"

#include <windows.h>

#include <sddl.h>

#include <array>
#include <optional>
#include <vector>

#include "base/unique_resource.h"
#include "system/everyone_access.h"
#include "system/held_tree_walk.h"
#include "system/long_path.h"
#include "system/trusted_accounts.h"

namespace {

constexpr SECURITY_INFORMATION kOwnerAndAccessList = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// The object's security descriptor with its access list, as `read(buffer, size, needed)` gives
// it: nothing (the last error set) when it cannot be read, empty when the object has none.
template <typename Read>
std::optional<std::vector<BYTE>> TryReadAccessDescriptor(const Read& read) {
    // The buffer starts empty, so the first read only learns the size it needs.
    std::vector<BYTE> descriptor;
    DWORD needed = 0;
    for (;;) {
        // A read that succeeds while the buffer is still empty returns an empty vector, which
        // callers take to mean no descriptor.
        if (read(descriptor.data(), static_cast<DWORD>(descriptor.size()), &needed)) return descriptor;
        // Stopping when `needed` is no larger than the buffer keeps the loop from retrying forever
        // at the same size.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size()) return std::nullopt;
        descriptor.assign(needed, 0);
    }
}

}  // namespace

bool GrantEveryoneFullAccess(HANDLE object, const SecurityId& everyone) {
    const std::optional<std::vector<BYTE>> oldDescriptor =
        TryReadAccessDescriptor([object](PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed) {
            return GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor, size, needed);
        });
    if (!oldDescriptor) return ReportPermissionFailure("GetKernelObjectSecurity() failed. Error %d\n");
    // An object that answers without any descriptor has nothing to extend.
    if (oldDescriptor->empty()) return false;
    // An empty result means no widened descriptor could be built, and the object is left
    // untouched.
    std::vector<BYTE> descriptor = DescriptorOpenedToEveryone(const_cast<BYTE*>(oldDescriptor->data()), everyone);
    if (descriptor.empty()) return false;
    return SetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor.data()) != FALSE ||
           ReportPermissionFailure("SetKernelObjectSecurity() failed. Error %d\n");
}

bool GrantEveryoneAccessToTree(const std::wstring& folder) {
    const SecurityId everyone = EveryoneSid();
    // Each handle gets READ_CONTROL and WRITE_DAC, the access GrantEveryoneFullAccess needs to
    // read the list and then write it.
    return ChangeTreeThroughHandles(folder, READ_CONTROL | WRITE_DAC, [&everyone](HANDLE item, const std::wstring&) {
        return GrantEveryoneFullAccess(item, everyone);
    });
}

bool CloseTreeToAdministrators(const std::wstring& folder, TreeAccessLists& before, TreeWalkFailure* failure) {
    // Administrators and SYSTEM, full access, inherited by files and folders below; nothing
    // inherited from above. The owner is Administrators, not the installing administrator.
    UniqueLocalMemory descriptor;
    // One descriptor is built and applied to every item. UniqueLocalMemory owns the buffer that
    // the conversion allocates.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)",
                                                              SDDL_REVISION_1,
                                                              reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.put()),
                                                              nullptr)) {
        return ReportPermissionFailure("ConvertStringSecurityDescriptorToSecurityDescriptor() failed. Error %d\n");
    }
    // WRITE_OWNER is added so the owner can be set as well, and READ_CONTROL lets the old
    // descriptor be read first.
    return ChangeTreeThroughHandles(
        folder, READ_CONTROL | WRITE_DAC | WRITE_OWNER,
        [&descriptor, &before](HANDLE item, const std::wstring& relativePath) {
            const std::optional<std::vector<BYTE>> old =
                TryReadAccessDescriptor([item](PSECURITY_DESCRIPTOR buffer, DWORD size, DWORD* needed) {
                    // The owner is read along with the access list, so a later restore can put
                    // both back.
                    return GetKernelObjectSecurity(item, kOwnerAndAccessList, buffer, size, needed);
                });
            if (!old) return ReportPermissionFailure("GetKernelObjectSecurity() failed. Error %d\n");
            if (!SetKernelObjectSecurity(item, DACL_SECURITY_INFORMATION, descriptor.get())) {
                return ReportPermissionFailure("SetKernelObjectSecurity() failed. Error %d\n");
            }
            // The old descriptor is recorded only after the new list is written, so a path that
            // fails gets no new entry. insert_or_assign replaces any entry already held for the
            // same path.
            before.insert_or_assign(relativePath, *old);
            // A process that may not name Administrators the owner leaves the owner as it was:
            // the access list alone already keeps other users out.
            SetKernelObjectSecurity(item, OWNER_SECURITY_INFORMATION, descriptor.get());
            return true;
        },
        failure);
}

bool RestoreTreeAccessLists(const std::wstring& folder, const TreeAccessLists& before) {
    const auto restore = [&before](HANDLE item, const std::wstring& relativePath) {
        const auto saved = before.find(relativePath);
        // An item with no saved entry, or whose saved descriptor is empty, is left alone and
        // counted as restored.
        if (saved == before.end() || saved->second.empty()) return true;
        const auto descriptor = const_cast<BYTE*>(saved->second.data());
        if (!SetKernelObjectSecurity(item, DACL_SECURITY_INFORMATION, descriptor)) {
            return ReportPermissionFailure("SetKernelObjectSecurity() failed. Error %d\n");
        }
        // The owner is put back where the process may set it, and a refusal does not fail the
        // item.
        SetKernelObjectSecurity(item, OWNER_SECURITY_INFORMATION, descriptor);
        return true;
    };
    // No READ_CONTROL is asked for here, since nothing is read from the items.
    return ChangeTreeThroughHandles(folder, WRITE_DAC | WRITE_OWNER, restore);
}

bool IsOpenToOrdinaryUsers(const std::wstring& folder) {
    std::wstring path = ExtendedLengthPath(folder);
    while (path.size() > 1 && path.back() == L'\\') path.pop_back();
    // The folder is opened on its own name, with the reparse flag so a link is not followed and
    // backup semantics so a folder can be opened at all.
    const UniqueFileHandle opened(CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                              nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    // A folder that cannot be opened or is itself a link returns false here, unlike an unreadable
    // list, which returns true below.
    if (!opened || !GetFileInformationByHandle(opened.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    const std::optional<std::vector<BYTE>> descriptor =
        TryReadAccessDescriptor([&opened](PSECURITY_DESCRIPTOR buffer, DWORD size, DWORD* needed) {
            return GetKernelObjectSecurity(opened.get(), kOwnerAndAccessList, buffer, size, needed);
        });
    // A list that cannot be read cannot be shown to be closed.
    if (!descriptor || descriptor->empty()) return true;
    // The process's own user is passed so that the installing account's rights are not counted as
    // another user's.
    return LetsOthersChange(const_cast<BYTE*>(descriptor->data()), ProcessUserSid());
}
