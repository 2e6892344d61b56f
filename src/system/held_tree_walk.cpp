#include "system/held_tree_walk.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/path.h"
#include "base/unique_resource.h"
#include "system/everyone_access.h"
#include "system/file_find.h"
#include "system/final_path.h"
#include "system/long_path.h"

namespace {

// No delete sharing: while the walk holds an item, nobody can rename, remove or replace it.
constexpr DWORD kHoldSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
// Folders need backup semantics to be opened at all; the reparse flag opens a link itself.
constexpr DWORD kOpenNameItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

std::wstring WithSeparator(std::wstring path) {
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

// One item opened as itself and found real.
struct RealItem {
    UniqueFileHandle handle;
    DWORD attributes = 0;
    bool isFolder = false;
    // Where the system says the handle leads, ending in a separator for a folder; empty when it
    // cannot tell (Wine past MAX_PATH).
    std::wstring finalPath;
};

enum class OpenOutcome { Real, Skipped, Failed };

// Opens the item at `path` itself and checks it through the handle. `expectedFinalPath` is where
// its name says it is (its held folder's final path and its name), empty when unknown.
OpenOutcome OpenRealItem(const std::wstring& path, const std::wstring& expectedFinalPath, DWORD access, RealItem& item) {
    // The attributes tell the item's kind, and its read-only attribute is kept through the change.
    access |= FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
    // Listing a folder's entries is data access, which the system counts in its sharing checks:
    // only so does the hold keep others from deleting or renaming the folder.
    UniqueFileHandle handle(CreateFileW(path.c_str(), access | FILE_LIST_DIRECTORY, kHoldSharing, nullptr, OPEN_EXISTING,
                                        kOpenNameItself, nullptr));
    const bool heldForListing = handle.valid();
    const DWORD listingError = GetLastError();
    if (!handle) {
        // A file another program holds without read sharing is still changed: its access list
        // needs no data access, and a file's handle is not used to reach anything below it.
        handle.reset(CreateFileW(path.c_str(), access, kHoldSharing, nullptr, OPEN_EXISTING, kOpenNameItself, nullptr));
    }
    if (!handle) {
        // Gone since it was listed: nothing left to change.
        if (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) return OpenOutcome::Skipped;
        ReportPermissionFailure("CreateFile() failed. Error %d\n");
        return OpenOutcome::Failed;
    }
    // The basic and standard records, not the whole information: that one asks for the volume's
    // serial number too, which costs Wine a round trip to its mount manager for every item.
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof(basic)) ||
        !GetFileInformationByHandleEx(handle.get(), FileStandardInfo, &standard, sizeof(standard))) {
        ReportPermissionFailure("GetFileInformationByHandleEx() failed. Error %d\n");
        return OpenOutcome::Failed;
    }
    const bool isFolder = standard.Directory != FALSE;
    // A folder that cannot be held could be renamed or swapped for a link while its contents are
    // opened by their paths.
    if (isFolder && !heldForListing) {
        SetLastError(listingError);
        ReportPermissionFailure("CreateFile() failed. Error %d\n");
        return OpenOutcome::Failed;
    }
    if ((basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return OpenOutcome::Skipped;
    if (!isFolder && standard.NumberOfLinks > 1) return OpenOutcome::Skipped;
    // A system that opens a link's target despite the reparse flag still shows the link in the
    // name's attributes, or in the path it gives the handle.
    const DWORD byName = GetFileAttributesW(path.c_str());
    if (byName == INVALID_FILE_ATTRIBUTES || (byName & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return OpenOutcome::Skipped;
    std::wstring finalPath = FinalPathOfHandle(handle.get());
    if (isFolder) finalPath = WithSeparator(std::move(finalPath));
    if (!expectedFinalPath.empty() && !finalPath.empty() && !SameTextIgnoringCase(finalPath, expectedFinalPath)) {
        return OpenOutcome::Skipped;
    }
    item = RealItem{std::move(handle), basic.FileAttributes, isFolder, std::move(finalPath)};
    return OpenOutcome::Real;
}

// Calls `change` for an item and keeps its read-only attribute: a system that keeps access lists
// in the same bits as that attribute (Wine, in Unix modes) may clear it with the list.
bool ChangeItem(const RealItem& item, const std::wstring& relativePath, const TreeItemChange& change) {
    const bool changed = change(item.handle.get(), relativePath);
    FILE_BASIC_INFO after{};
    if ((item.attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        GetFileInformationByHandleEx(item.handle.get(), FileBasicInfo, &after, sizeof(after)) &&
        (after.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0) {
        FILE_BASIC_INFO readOnly{};
        readOnly.FileAttributes = (after.FileAttributes & ~FILE_ATTRIBUTE_DIRECTORY) | FILE_ATTRIBUTE_READONLY;
        SetFileInformationByHandle(item.handle.get(), FileBasicInfo, &readOnly, sizeof(readOnly));
    }
    return changed;
}

// A folder of the walk, held while its contents are done.
struct HeldFolder {
    std::wstring relative;   // to the walk's folder, ending in a separator; empty for the folder
    std::wstring path;       // extended-length, ending in a separator
    std::wstring finalPath;  // ending in a separator; empty when unknown
    UniqueFileHandle handle;
    std::vector<std::wstring> subfolders;  // names still to visit
    std::size_t next = 0;
};

}  // namespace

bool ChangeTreeThroughHandles(const std::wstring& folder, DWORD access, const TreeItemChange& change,
                              TreeWalkFailure* failure) {
    std::wstring root = ExtendedLengthPath(folder);
    while (root.size() > 1 && root.back() == L'\\') root.pop_back();
    if (root.empty()) return false;

    bool changedAll = true;
    // Keeps the first item that failed, with the system's error for it.
    const auto failed = [&changedAll, failure](const std::wstring& relative) {
        const unsigned long error = GetLastError();
        if (changedAll && failure != nullptr) *failure = {relative, error};
        changedAll = false;
    };
    // Changes a real item; for a folder, lists it while it is held and queues its subfolders.
    // Files are done at once, while their folder is held.
    auto visit = [&](RealItem item, const std::wstring& relative,
                     const std::wstring& path) -> std::optional<HeldFolder> {
        if (!ChangeItem(item, relative, change)) failed(relative);
        if (!item.isFolder) return std::nullopt;
        HeldFolder held{relative.empty() ? relative : relative + L"\\", WithSeparator(path), item.finalPath,
                        std::move(item.handle), {}, 0};
        CFileFindEx find;
        for (bool more = find.BeginSearch(held.path + L"*"); more;) {
            more = find.NextEntry();
            if (find.IsDotEntry() || find.EntryHasAttributes(FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            const std::wstring name = find.EntryName();
            if (find.EntryHasAttributes(FILE_ATTRIBUTE_DIRECTORY)) {
                held.subfolders.push_back(name);
                continue;
            }
            RealItem file;
            const std::wstring expected = held.finalPath.empty() ? std::wstring() : held.finalPath + name;
            const OpenOutcome outcome = OpenRealItem(held.path + name, expected, access, file);
            if (outcome == OpenOutcome::Failed) failed(held.relative + name);
            if (outcome != OpenOutcome::Real) continue;
            // Swapped for a folder since it was listed: visited as the folder it now is.
            if (file.isFolder) {
                held.subfolders.push_back(name);
                continue;
            }
            if (!ChangeItem(file, held.relative + name, change)) failed(held.relative + name);
        }
        return held;
    };

    RealItem rootItem;
    if (OpenRealItem(root, std::wstring(), access, rootItem) != OpenOutcome::Real || !rootItem.isFolder) {
        failed(std::wstring());
        return false;
    }
    std::vector<HeldFolder> held;
    if (std::optional<HeldFolder> top = visit(std::move(rootItem), std::wstring(), root)) held.push_back(std::move(*top));
    while (!held.empty()) {
        HeldFolder& current = held.back();
        if (current.next == current.subfolders.size()) {
            held.pop_back();
            continue;
        }
        const std::wstring& name = current.subfolders[current.next++];
        const std::wstring relative = current.relative + name;
        const std::wstring path = current.path + name;
        const std::wstring expected = current.finalPath.empty() ? std::wstring() : current.finalPath + name + L"\\";
        RealItem item;
        const OpenOutcome outcome = OpenRealItem(path, expected, access, item);
        if (outcome == OpenOutcome::Failed) failed(relative);
        if (outcome != OpenOutcome::Real) continue;
        // `current` is not used past this point: the push may move it.
        if (std::optional<HeldFolder> below = visit(std::move(item), relative, path)) held.push_back(std::move(*below));
    }
    return changedAll;
}
