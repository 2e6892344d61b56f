#include "system/permissions.h"

#include <windows.h>

#include <optional>
#include <set>
#include <vector>

#include "system/everyone_access.h"
#include "system/file_find.h"
#include "system/long_path.h"

namespace {

// The object's security descriptor with its access list, as `read(buffer, size, needed)` gives
// it: nothing (the last error set) when it cannot be read, empty when the object has none.
template <typename Read>
std::optional<std::vector<BYTE>> TryReadAccessDescriptor(const Read& read) {
    std::vector<BYTE> descriptor;
    DWORD needed = 0;
    for (;;) {
        if (read(descriptor.data(), static_cast<DWORD>(descriptor.size()), &needed)) return descriptor;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size()) return std::nullopt;
        descriptor.assign(needed, 0);
    }
}

// Reads an object's access list with `read`, opens it to everyone and writes it back with
// `write`; a failing call is reported with its format.
template <typename Read, typename Write>
bool GrantEveryoneFullAccessThrough(const Read& read, const Write& write, const char* readFailure,
                                    const char* writeFailure, const SecurityId& everyone) {
    const std::optional<std::vector<BYTE>> oldDescriptor = TryReadAccessDescriptor(read);
    if (!oldDescriptor) return ReportPermissionFailure(readFailure);
    // An object that answers without any descriptor has nothing to extend.
    if (oldDescriptor->empty()) return false;
    std::vector<BYTE> descriptor = DescriptorOpenedToEveryone(const_cast<BYTE*>(oldDescriptor->data()), everyone);
    if (descriptor.empty()) return false;
    return write(descriptor.data()) != FALSE || ReportPermissionFailure(writeFailure);
}

// Relative paths as the file system compares names: ordinally, without regard to case.
struct IgnoringCase {
    bool operator()(const std::wstring& left, const std::wstring& right) const {
        return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                    static_cast<int>(right.size()), TRUE) == CSTR_LESS_THAN;
    }
};

}  // namespace

bool GrantEveryoneFullAccess(const std::wstring& path, const SecurityId& everyone) {
    return GrantEveryoneFullAccessThrough(
        [&path](PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed) {
            return GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor, size, needed);
        },
        [&path](PSECURITY_DESCRIPTOR descriptor) {
            return SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
        },
        "GetFileSecurity() failed. Error %d\n", "SetFileSecurity() failed. Error %d\n", everyone);
}

bool GrantEveryoneFullAccess(HANDLE object, const SecurityId& everyone) {
    return GrantEveryoneFullAccessThrough(
        [object](PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed) {
            return GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor, size, needed);
        },
        [object](PSECURITY_DESCRIPTOR descriptor) {
            return SetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, descriptor);
        },
        "GetKernelObjectSecurity() failed. Error %d\n", "SetKernelObjectSecurity() failed. Error %d\n", everyone);
}

bool GrantEveryoneAccessToTree(const std::wstring& folder, const std::vector<std::wstring>& openedFiles) {
    const SecurityId everyone = EveryoneSid();
    std::wstring root = ExtendedLengthPath(folder);
    if (root.empty()) return true;
    if (root.back() != L'\\' && root.back() != L'/') root += L'\\';
    const std::set<std::wstring, IgnoringCase> opened(openedFiles.begin(), openedFiles.end());

    // Folders still to walk, relative to the root and ending in a backslash (the root itself
    // empty), each already opened up itself and marked when all its files are opened. A list
    // rather than recursion: a deep tree must not run the install thread out of stack.
    struct PendingFolder {
        std::wstring relative;
        bool filesOpened;
    };
    std::vector<PendingFolder> folders{{std::wstring(), false}};
    GrantEveryoneFullAccess(root, everyone);
    while (!folders.empty()) {
        const PendingFolder current = std::move(folders.back());
        folders.pop_back();
        CFileFindEx find;
        for (bool more = find.BeginSearch(root + current.relative + L"*"); more;) {
            more = find.NextEntry();
            if (find.IsDotEntry() || find.IsLinkEntry()) continue;
            const std::wstring relative = current.relative + find.EntryName();
            const bool alreadyOpened = current.filesOpened || opened.contains(relative);
            if (find.EntryHasAttributes(FILE_ATTRIBUTE_DIRECTORY)) {
                GrantEveryoneFullAccess(root + relative + L"\\", everyone);
                folders.push_back({relative + L"\\", alreadyOpened});
            } else if (!alreadyOpened) {
                GrantEveryoneFullAccess(root + relative, everyone);
            }
        }
    }
    return true;
}
