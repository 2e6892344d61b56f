/*
 * Test helpers that walk folder trees with FindFirstFileW and FindNextFileW, recursing into
 * subfolders. One checks a target tree against a source tree with gtest expectations. Another
 * records a whole tree keyed by relative path, so it can be compared before and after a run. The
 * others look for staging or backup folders, journals and staged install records that an install
 * transaction left behind.
 */
#include "tree_compare.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/unique_resource.h"
#include "payload/setup_records.h"
#include "payload/transaction_folders.h"
#include "system/file_find.h"
#include "system/folder_identity.h"
#include "support/scratch_folder.h"

namespace {

// The data is zeroed first, so a path whose attributes can't be read gives a zero time.
FILETIME LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

// Only the source is walked, so items that exist only in the target go unreported.
void ExpectSameTree(const std::wstring& source, const std::wstring& target) {
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((source + L"\\*").c_str(), &found));
    // ASSERT returns only from this call, so a nested folder that can't be listed stops that
    // branch while the walk above it goes on.
    ASSERT_TRUE(search.valid()) << testing::PrintToString(source);
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring from = source + L"\\" + name;
        const std::wstring to = target + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            EXPECT_TRUE(IsDirectoryPath(to)) << testing::PrintToString(to);
            ExpectSameTree(from, to);
            continue;
        }
        std::string expected;
        std::string actual;
        ASSERT_TRUE(ReadWholeFile(from, expected));
        ASSERT_TRUE(ReadWholeFile(to, actual)) << testing::PrintToString(to);
        EXPECT_TRUE(actual == expected) << testing::PrintToString(to);
        const FILETIME want = LastWriteTime(from);
        const FILETIME got = LastWriteTime(to);
        // CompareFileTime gives 0 only for identical times, so a copy must keep the exact
        // last-write time.
        EXPECT_EQ(CompareFileTime(&want, &got), 0) << testing::PrintToString(to);
    } while (FindNextFileW(search.get(), &found));
}

namespace {

void SnapshotFolder(const std::wstring& root, const std::wstring& relative, std::map<std::wstring, ItemState>& tree) {
    WIN32_FIND_DATAW entry{};
    // At the top, relative is empty, so keys carry no leading backslash: root C:\a gives the key
    // data, then data\x one level down.
    const std::wstring here = relative.empty() ? root : root + L"\\" + relative;
    const UniqueFindHandle search(FindFirstFileW((here + L"\\*").c_str(), &entry));
    // A folder that can't be listed adds nothing to the map and raises no failure.
    if (!search) return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring item = relative.empty() ? name : relative + L"\\" + name;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            // The trailing backslash keeps a folder's key apart from a file's key. Its default
            // state means folder times and attributes never affect a comparison.
            tree[item + L"\\"] = ItemState{};
            SnapshotFolder(root, item, tree);
            continue;
        }
        ItemState state;
        ReadWholeFile(root + L"\\" + item, state.bytes);
        // The high half is shifted left 32 bits and ORed with the low half, giving one 64-bit
        // last-write count.
        state.written = (ULONGLONG{entry.ftLastWriteTime.dwHighDateTime} << 32) | entry.ftLastWriteTime.dwLowDateTime;
        state.attributes = entry.dwFileAttributes;
        tree[item] = state;
    } while (FindNextFileW(search.get(), &entry));
}

}  // namespace

std::map<std::wstring, ItemState> SnapshotTree(const std::wstring& folder) {
    std::map<std::wstring, ItemState> tree;
    SnapshotFolder(folder, L"", tree);
    return tree;
}

void PrintTo(const ItemState& state, std::ostream* out) {
    *out << '"' << state.bytes.substr(0, 40) << "\" written " << std::hex << state.written << " attributes "
         << state.attributes << std::dec;
}

std::vector<std::wstring> TransactionLeftovers(const std::wstring& install) {
    std::vector<std::wstring> found;
    const std::wstring prefix = TransactionNamePrefix(install);
    // cFileName holds only the name, so the parent (the prefix up to its last backslash) is put
    // back: C:\Q\.ZEVudedEdudev.~ gives C:\Q\.
    const std::wstring folder = prefix.substr(0, prefix.find_last_of(L'\\') + 1);
    WIN32_FIND_DATAW entry{};
    const UniqueFindHandle search(FindFirstFileW((prefix + L"*").c_str(), &entry));
    if (!search) return found;
    do {
        found.push_back(folder + entry.cFileName);
    } while (FindNextFileW(search.get(), &entry));
    return found;
}

std::wstring JournalPathFor(const std::wstring& install) {
    // The name comes from FolderIdentity(install) rather than the path as given, and sits under
    // the setup records' folder.
    return SetupRecords::Hold().Folder() + L"\\" + JournalFileName(FolderIdentity(install));
}

void ExpectNoTransactionLeft(const std::wstring& install) {
    EXPECT_EQ(TransactionLeftovers(install), std::vector<std::wstring>{});
    EXPECT_FALSE(PathExists(JournalPathFor(install)));
}

std::vector<std::wstring> StagedInstallRecordsLeft() {
    std::vector<std::wstring> left;
    CFileFindEx find;
    // Each entry is checked after NextEntry moves onto it. NextEntry's result only decides whether
    // the loop goes round again.
    for (bool more = find.BeginSearch(SetupRecords::Hold().Folder() + L"\\install.record.*"); more;) {
        more = find.NextEntry();
        // The system's pattern matches the record's own name too.
        if (!find.IsDotEntry() && find.EntryName().starts_with(L"install.record.")) left.push_back(find.EntryName());
    }
    return left;
}
