#include "system/permissions.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "system/everyone_access.h"
#include "system/file_find.h"
#include "system/long_path.h"

namespace {

// The object's security descriptor with its access list: nothing (the last error set) when it
// cannot be read, empty when the object has none.
std::optional<std::vector<BYTE>> TryReadAccessDescriptor(const std::wstring& path) {
    std::vector<BYTE> descriptor;
    DWORD needed = 0;
    for (;;) {
        if (GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                             static_cast<DWORD>(descriptor.size()), &needed)) {
            return descriptor;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size()) return std::nullopt;
        descriptor.assign(needed, 0);
    }
}

}  // namespace

bool GrantEveryoneFullAccess(const std::wstring& path, const SecurityId& everyone) {
    const std::optional<std::vector<BYTE>> oldDescriptor = TryReadAccessDescriptor(path);
    if (!oldDescriptor) return ReportPermissionFailure("GetFileSecurity() failed. Error %d\n");
    // An object that answers without any descriptor has nothing to extend.
    if (oldDescriptor->empty()) return false;
    std::vector<BYTE> descriptor = DescriptorOpenedToEveryone(const_cast<BYTE*>(oldDescriptor->data()), everyone);
    if (descriptor.empty()) return false;
    if (!SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data())) {
        return ReportPermissionFailure("SetFileSecurity() failed. Error %d\n");
    }
    return true;
}

bool GrantEveryoneAccessToTree(const std::wstring& folder) {
    const SecurityId everyone = EveryoneSid();
    std::wstring root = ExtendedLengthPath(folder);
    if (root.empty()) return true;
    if (root.back() != L'\\' && root.back() != L'/') root += L'\\';

    // Folders still to walk, each ending in a backslash and already opened up itself. A list
    // rather than recursion: a deep tree must not run the install thread out of stack.
    std::vector<std::wstring> folders{root};
    GrantEveryoneFullAccess(root, everyone);
    while (!folders.empty()) {
        const std::wstring current = std::move(folders.back());
        folders.pop_back();
        CFileFindEx find;
        for (bool more = find.BeginSearch(current + L"*"); more;) {
            more = find.NextEntry();
            if (find.IsDotEntry() || find.IsLinkEntry()) continue;
            const std::wstring path = current + find.EntryName();
            if (find.EntryHasAttributes(FILE_ATTRIBUTE_DIRECTORY)) {
                GrantEveryoneFullAccess(path + L"\\", everyone);
                folders.push_back(path + L"\\");
            } else {
                GrantEveryoneFullAccess(path, everyone);
            }
        }
    }
    return true;
}
