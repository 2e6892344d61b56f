#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One entry of an access list, read back for checking: kind, flags, rights and trustee.
struct AccessEntry {
    BYTE type = 0;
    BYTE flags = 0;
    DWORD mask = 0;
    std::wstring sid;  // string form, "S-1-1-0"

    bool inherited() const { return (flags & INHERITED_ACE) != 0; }
    bool operator==(const AccessEntry&) const = default;
};

// Readable test failures: "allow S-1-1-0 flags=0x3 mask=0x10000000".
void PrintTo(const AccessEntry& entry, std::ostream* out);

// An object's access list as read back with GetFileSecurityW (or a key's with RegGetKeySecurity).
struct AccessList {
    bool present = false;  // false: the object has no list at all
    std::vector<AccessEntry> entries;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
};

std::optional<AccessList> ReadFileAccessList(const std::wstring& path);
std::optional<AccessList> ReadKeyAccessList(HKEY key);

// Gives a file or folder the access list of an SDDL text such as "D:P(A;OICI;FA;;;BA)".
bool WriteFileAccessList(const std::wstring& path, const wchar_t* sddl);

// True when the list allows Everyone, in an explicit entry, to read, write and run: full access
// as every system shows it (Wine keeps a file's list as its Unix mode and shows Everyone's full
// access as these rights only).
bool AllowsEveryoneFullAccess(const AccessList& list);

// Every file and folder of a tree, the folder itself first, as full paths.
std::vector<std::wstring> TreeItems(const std::wstring& folder);

// Test checks (GoogleTest failures) that the item's list has one explicit Everyone entry, with
// full access, and that its explicit entries come before its inherited ones.
void ExpectOpenedToEveryone(const std::wstring& path);

// Gives each item a list for the administrators only (no Everyone entry on any system), so that
// opening it shows; a GoogleTest failure when it cannot.
void CloseToEveryone(const std::vector<std::wstring>& items);

inline constexpr const wchar_t* kEveryone = L"S-1-1-0";
