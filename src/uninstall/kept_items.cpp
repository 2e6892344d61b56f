/*
 * Walks the install folder depth first and gathers what a removal left behind that the install did
 * not make. Only real folders listed among the install-made folders are entered; any other entry
 * is recorded whole by its absolute path, and entries left for a restart are passed over.
 * Install-made folders are matched by their path relative to the install folder, restart leftovers
 * by absolute path.
 */
#include "uninstall/kept_items.h"

#include <windows.h>

#include <algorithm>

#include "system/file_find.h"
#include "system/long_path.h"
#include "uninstall/product_scope.h"

namespace {

bool AmongPaths(const std::vector<std::wstring>& paths, const std::wstring& path) {
    return std::any_of(paths.begin(), paths.end(), [&path](const std::wstring& known) { return SamePath(known, path); });
}

void CollectKept(const std::wstring& installFolder, const std::wstring& relative,
                 const std::vector<std::wstring>& installMadeFolders, const std::vector<std::wstring>& leftForRestart,
                 std::vector<std::wstring>& kept) {
    const std::wstring folder = relative.empty() ? installFolder : installFolder + L"\\" + relative;
    CFileFindEx find;
    // The entry is read after NextEntry is called; that result only decides whether the loop runs
    // again.
    for (bool more = find.BeginSearch(ExtendedLengthPath(folder) + L"\\*"); more;) {
        more = find.NextEntry();
        if (find.IsDotEntry()) continue;
        const std::wstring item = relative.empty() ? find.EntryName() : relative + L"\\" + find.EntryName();
        const std::wstring path = installFolder + L"\\" + item;
        if (AmongPaths(leftForRestart, path)) continue;
        // A link or reparse point is never entered even when it carries the folder attribute.
        const bool isRealFolder = find.EntryHasAttributes(FILE_ATTRIBUTE_DIRECTORY) && !find.IsLinkEntry() &&
                                  !find.EntryHasAttributes(FILE_ATTRIBUTE_REPARSE_POINT);
        // Example: the install made "bin"; a user's "bin\notes.txt" is named itself, while a
        // user's "saves" folder is named once as a whole.
        if (isRealFolder && AmongPaths(installMadeFolders, item)) {
            CollectKept(installFolder, item, installMadeFolders, leftForRestart, kept);
        } else {
            kept.push_back(path);
        }
    }
}

}  // namespace

std::vector<std::wstring> KeptItems(const std::wstring& installFolder, const std::vector<std::wstring>& installMadeFolders,
                                    const std::vector<std::wstring>& leftForRestart) {
    std::vector<std::wstring> kept;
    CollectKept(installFolder, {}, installMadeFolders, leftForRestart, kept);
    return kept;
}
