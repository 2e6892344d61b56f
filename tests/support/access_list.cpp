/*
 * Reads, writes and judges the discretionary access lists of files, folders and registry keys for
 * tests. Each read function fetches a security descriptor in two calls, first to learn its size
 * and then into a buffer. It hands the descriptor to FromDescriptor, which flattens each entry
 * into an AccessEntry with its SID in string form. AllowsEveryoneFullAccess judges a list that has
 * been read. ExpectOpenedToEveryone and CloseToEveryone build GoogleTest checks from the read,
 * write and judge steps, and TreeItems supplies the paths they walk.
 */
#include "support/access_list.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <algorithm>

#include <string>

#include "base/unique_resource.h"

namespace {

std::wstring SidText(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return L"?";
    // owner frees the text from ConvertSidToStringSidW only after the returned std::wstring has
    // been built from it.
    const UniqueLocalMemory owner(text);
    return text;
}

// Returns nullopt when any API call fails. A list that is absent or null gives present false with
// no entries, which AllowsEveryoneFullAccess then reports as not allowing Everyone.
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
        // Every entry is read through the ACCESS_ALLOWED_ACE layout, which the allowed and denied
        // types share; type and flags come from the common header.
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
    // SID strings hold only ASCII letters, digits and dashes, so narrowing each wide character to
    // a byte keeps the text.
    std::string sid(entry.sid.begin(), entry.sid.end());
    *out << kind << " " << sid << std::hex << " flags=0x" << int(entry.flags) << " mask=0x" << entry.mask << std::dec;
}

std::optional<AccessList> ReadFileAccessList(const std::wstring& path) {
    DWORD needed = 0;
    // The first call, with no buffer, only reports the size needed; a zero size means the path
    // could not be queried, for example because it does not exist.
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
    // This uses the same two-step size query as for files. RegGetKeySecurity returns an error code
    // rather than a BOOL, so success is compared with ERROR_SUCCESS.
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
    // Only the DACL is written, so the item's owner and group stay as they were; owner frees the
    // converted descriptor after SetFileSecurityW has used it.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
    const UniqueLocalMemory owner(descriptor);
    return SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != FALSE;
}

bool AllowsEveryoneFullAccess(const AccessList& list) {
    constexpr DWORD kReadWriteRun = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE;
    for (const AccessEntry& entry : list.entries) {
        // Deny entries, other trustees and inherited entries are skipped, so only an explicit
        // allow for Everyone counts.
        if (entry.type != ACCESS_ALLOWED_ACE_TYPE || entry.sid != kEveryone || entry.inherited()) continue;
        // An entry passes with GENERIC_ALL or with all three file rights sets. FILE_ALL_ACCESS
        // contains all three and passes, while read and execute without write does not.
        if ((entry.mask & GENERIC_ALL) != 0 || (entry.mask & kReadWriteRun) == kReadWriteRun) return true;
    }
    return false;
}

// Walks depth first, inserting each subfolder's whole tree right after its name and before later
// siblings. A folder that cannot be listed, or a plain file, yields just itself.
std::vector<std::wstring> TreeItems(const std::wstring& folder) {
    std::vector<std::wstring> items{folder};
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return items;
    do {
        const std::wstring name = found.cFileName;
        // Following . or .. would recurse into the folder itself or its parent without end.
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::vector<std::wstring> below = TreeItems(folder + L"\\" + name);
            items.insert(items.end(), below.begin(), below.end());
        } else {
            items.push_back(folder + L"\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return items;
}

void ExpectOpenedToEveryone(const std::wstring& path) {
    SCOPED_TRACE(testing::PrintToString(path));
    const std::optional<AccessList> list = ReadFileAccessList(path);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->present);
    const auto& entries = list->entries;
    // firstInherited splits the list in two; with no inherited entries it is end(), and every
    // entry counts as explicit.
    const auto firstInherited = std::find_if(entries.begin(), entries.end(), [](const AccessEntry& e) { return e.inherited(); });
    EXPECT_TRUE(std::all_of(firstInherited, entries.end(), [](const AccessEntry& e) { return e.inherited(); }))
        << "explicit entries come before inherited ones";
    // Only explicit entries are counted, so an inherited Everyone entry beside the explicit one
    // still gives a count of one.
    EXPECT_EQ(std::count_if(entries.begin(), firstInherited, [](const AccessEntry& e) { return e.sid == kEveryone; }), 1)
        << "exactly one explicit Everyone entry: " << testing::PrintToString(entries);
    EXPECT_TRUE(AllowsEveryoneFullAccess(*list)) << testing::PrintToString(entries);
}

// An ASSERT failure here returns from this function only, leaving later items unchanged; the
// caller carries on unless it checks for a fatal failure.
void CloseToEveryone(const std::vector<std::wstring>& items) {
    constexpr const wchar_t* kAdministratorsOnly = L"D:P(A;OICI;FA;;;BA)";
    for (const std::wstring& item : items) {
        ASSERT_TRUE(WriteFileAccessList(item, kAdministratorsOnly));
        // Reading the list back confirms the write took effect, so a later check for Everyone's
        // access cannot pass on an entry left over from before.
        const std::optional<AccessList> list = ReadFileAccessList(item);
        ASSERT_TRUE(list);
        ASSERT_FALSE(AllowsEveryoneFullAccess(*list)) << testing::PrintToString(item);
    }
}

