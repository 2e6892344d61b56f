/*
 * Records every registry key and value under HKLM's 64-bit view and HKCU, and every file and
 * folder below C:, as text keyed by path, and lists how two such records differ.
 * TakePrefixSnapshot drives a Walker that fills one PrefixSnapshot, testing each path against the
 * ignored prefixes before recording it or descending below it.
 */
#include "support/prefix_snapshot.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <cwctype>

#include "base/unique_resource.h"

namespace {

// Compares case-insensitively, one character at a time after upper-casing both; a text shorter
// than the prefix never matches.
bool StartsWithFolded(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

class Walker {
public:
    Walker(const SnapshotIgnored& ignored, PrefixSnapshot& snapshot) : ignored_(ignored), snapshot_(snapshot) {}

    bool Ignored(const std::wstring& item) const {
        return std::any_of(ignored_.prefixes.begin(), ignored_.prefixes.end(),
                           [&item](const std::wstring& prefix) { return StartsWithFolded(item, prefix); });
    }

    void Add(const std::wstring& item, std::wstring seen) {
        if (!Ignored(item)) snapshot_.items[item] = std::move(seen);
    }

    void Key(HKEY root, const std::wstring& shown, const std::wstring& path, REGSAM view) {
        // An ignored key is not opened, so nothing below it is recorded either.
        if (Ignored(shown)) return;
        HKEY opened = nullptr;
        // An empty path opens the root itself; a key that cannot be opened is still recorded, with
        // nothing below it.
        if (RegOpenKeyExW(root, path.empty() ? nullptr : path.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) {
            Add(shown, L"key (unreadable)");
            return;
        }
        const UniqueRegistryKey key(opened);
        Add(shown, L"key");
        std::vector<BYTE> data(4096);
        // Sized for the longest value name the registry allows; key names are shorter, so the
        // subkey loop reuses it.
        std::wstring name(16384, L'\0');
        for (DWORD index = 0;; ++index) {
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD type = 0;
            DWORD size = static_cast<DWORD>(data.size());
            const LSTATUS status = RegEnumValueW(key.get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
            // The value is too large for the buffer: grow it and, since the loop's ++index
            // follows, ask for the same index again.
            if (status == ERROR_MORE_DATA) {
                data.resize(std::max<std::size_t>(size, data.size() * 2));
                --index;
                continue;
            }
            if (status != ERROR_SUCCESS) break;
            // A value is recorded as its type number and its data in lower-case hex, so two data
            // bytes 0x01 0x2A of type 3 read "type 3:012a".
            std::wstring seen = L"type " + std::to_wstring(type) + L":";
            for (DWORD byte = 0; byte < size; ++byte) {
                seen += L"0123456789abcdef"[data[byte] >> 4];
                seen += L"0123456789abcdef"[data[byte] & 0xF];
            }
            // Value names are joined with a double backslash, so a value and a subkey of the same
            // name get different items.
            Add(shown + L"\\\\" + std::wstring(name.data(), nameLength), std::move(seen));
        }
        std::vector<std::wstring> subkeys;
        for (DWORD index = 0;; ++index) {
            DWORD nameLength = static_cast<DWORD>(name.size());
            if (RegEnumKeyExW(key.get(), index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            subkeys.emplace_back(name.data(), nameLength);
        }
        for (const std::wstring& subkey : subkeys) {
            Key(root, shown + L"\\" + subkey, path.empty() ? subkey : path + L"\\" + subkey, view);
        }
    }

    void Files(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        const UniqueFindHandle search(FindFirstFileExW((L"\\\\?\\" + folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                                       FindExSearchNameMatch, nullptr, 0));
        if (!search) return;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (Ignored(path)) continue;
            const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            std::wstring seen = isLink ? L"link" : isFolder ? L"folder" : L"file of " + std::to_wstring(
                (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow) + L" bytes";
            Add(path, seen + L", access " + AccessList(path));
            // Links are recorded but not followed, so a junction cannot make the walk loop or
            // leave its tree.
            if (isFolder && !isLink) Files(path);
        } while (FindNextFileW(search.get(), &found));
    }

private:
    static std::wstring AccessList(const std::wstring& path) {
        const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
        DWORD needed = 0;
        // The first call only learns the descriptor's size; zero means it could not be read.
        GetFileSecurityW((L"\\\\?\\" + path).c_str(), wanted, nullptr, 0, &needed);
        std::vector<BYTE> descriptor(needed);
        if (needed == 0 || !GetFileSecurityW((L"\\\\?\\" + path).c_str(), wanted, descriptor.data(), needed, &needed)) {
            return L"(unreadable)";
        }
        LPWSTR text = nullptr;
        if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1, wanted, &text, nullptr)) {
            return L"(unreadable)";
        }
        // The returned string copies the text before owned frees it at scope exit.
        const UniqueLocalMemory owned(text);
        return text;
    }

    const SnapshotIgnored& ignored_;
    PrefixSnapshot& snapshot_;
};

}  // namespace

PrefixSnapshot TakePrefixSnapshot(const SnapshotIgnored& ignored) {
    PrefixSnapshot snapshot;
    Walker walker(ignored, snapshot);
    // HKLM is read through the 64-bit view whatever this program's bitness; HKCU with no view
    // flag.
    walker.Key(HKEY_LOCAL_MACHINE, L"HKLM", L"", KEY_WOW64_64KEY);
    walker.Key(HKEY_CURRENT_USER, L"HKCU", L"", 0);
    walker.Files(L"C:");
    return snapshot;
}

// For before {A: x, B: y} and after {B: z, C: w} the lines are "- A: x", "~ B: y -> z", "+ C: w":
// removed and changed items first in key order, added ones after.
std::vector<std::wstring> SnapshotDifferences(const PrefixSnapshot& before, const PrefixSnapshot& after) {
    std::vector<std::wstring> differences;
    for (const auto& [item, seen] : before.items) {
        const auto now = after.items.find(item);
        if (now == after.items.end()) {
            differences.push_back(L"- " + item + L": " + seen);
        } else if (now->second != seen) {
            differences.push_back(L"~ " + item + L": " + seen + L" -> " + now->second);
        }
    }
    for (const auto& [item, seen] : after.items) {
        if (!before.items.contains(item)) differences.push_back(L"+ " + item + L": " + seen);
    }
    return differences;
}
