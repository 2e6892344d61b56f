#include "payload/transaction_folders.h"

#include <cstdint>

#include "base/path.h"

std::wstring TransactionNamePrefix(std::wstring installFolder) {
    installFolder.resize(WithoutTrailingSeparators(installFolder).size());
    const std::size_t separator = installFolder.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator + 1 == installFolder.size() || installFolder.back() == L':') {
        return {};
    }
    // The leading dot and the tilde keep the names apart from anything a product ships or a
    // user names, and the names sort beside the folder they belong to.
    return installFolder.substr(0, separator + 1) + L"." + installFolder.substr(separator + 1) + L".~";
}

TransactionFolders TransactionFoldersFor(std::wstring installFolder, std::wstring_view runName) {
    const std::wstring prefix = TransactionNamePrefix(installFolder);
    if (prefix.empty()) return {};
    return {std::wstring(WithoutTrailingSeparators(installFolder)), prefix + L"staging-" + std::wstring(runName),
            prefix + L"backup-" + std::wstring(runName)};
}

std::wstring JournalFileName(std::wstring_view folderIdentity) {
    // 64-bit FNV-1a over the UTF-16 code units. Two folders that shared a name would only find it
    // taken (a journal names its install folder in its first record, so recovery is never misled).
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const wchar_t unit : folderIdentity) {
        for (const unsigned byte : {static_cast<unsigned>(unit) & 0xFFu, static_cast<unsigned>(unit) >> 8}) {
            hash = (hash ^ byte) * 0x100000001b3ULL;
        }
    }
    std::wstring digits(16, L'0');
    for (std::size_t digit = 16; digit-- > 0; hash >>= 4) digits[digit] = L"0123456789abcdef"[hash & 0xF];
    return L"install-" + digits + L".journal";
}
