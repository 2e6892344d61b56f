#include "payload/transaction_folders.h"

TransactionFolders TransactionFoldersFor(std::wstring installFolder) {
    while (!installFolder.empty() && (installFolder.back() == L'\\' || installFolder.back() == L'/')) {
        installFolder.pop_back();
    }
    const std::size_t separator = installFolder.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator + 1 == installFolder.size() || installFolder.back() == L':') {
        return {};
    }
    // The leading dot and the tilde keep the names apart from anything a product ships or a
    // user names, and the names sort beside the folder they belong to.
    const std::wstring beside = installFolder.substr(0, separator + 1) + L"." + installFolder.substr(separator + 1);
    return {installFolder, beside + L".~staging", beside + L".~backup", beside + L".~journal"};
}
