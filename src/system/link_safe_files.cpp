#include "system/link_safe_files.h"

#include <optional>

#include "base/path.h"
#include "system/file_find.h"
#include "system/file_write.h"
#include "system/final_path.h"
#include "system/random_name.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Folders need backup semantics to be opened at all; the reparse flag opens a link itself.
constexpr DWORD kOpenNameItself = FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT;

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// True when what `opened` reached is the entry named by the last component of `path` in its
// folder, not something a link leads to. Folder and entry are compared as the system names them
// now, so the folder itself may be reached through a link.
bool IsWhereItsNameSays(HANDLE opened, const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L'\\');
    if (separator == std::wstring::npos) return false;
    const UniqueFileHandle folder(CreateFileW(path.substr(0, separator).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return true;
    const std::wstring folderPath = FinalPathOfHandle(folder.get());
    const std::wstring entryPath = FinalPathOfHandle(opened);
    // A system that cannot name what was opened (Wine past MAX_PATH) leaves the judgement to the
    // attributes, which a system honouring the reparse flag gets right on their own.
    if (folderPath.empty() || entryPath.empty()) return true;
    const std::wstring_view name = std::wstring_view(path).substr(separator + 1);
    std::wstring expected = folderPath;
    if (expected.back() != L'\\') expected += L'\\';
    expected += name;
    return SameTextIgnoringCase(entryPath, expected);
}

// The attributes of the name itself. The handle, the name and where the handle leads are all
// asked: a system that opens a link's target despite the reparse flag may still show a folder
// link in the name's attributes, and shows any link in the path it gives the opened target.
std::optional<DWORD> AttributesOfOpened(HANDLE opened, const std::wstring& path) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(opened, &information)) return std::nullopt;
    const DWORD byName = GetFileAttributesW(path.c_str());
    if (byName == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    DWORD attributes = information.dwFileAttributes | (byName & FILE_ATTRIBUTE_REPARSE_POINT);
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !IsWhereItsNameSays(opened, path)) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return attributes;
}

EntryKind KindOf(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::File;
}

// Deletes a file that is not a link; a read-only one has its attribute cleared through a handle
// on the file itself first.
bool DeleteRealFile(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return true;
    if (GetLastError() != ERROR_ACCESS_DENIED) return IsMissingError(GetLastError());
    const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kShareAll,
                                            nullptr, OPEN_EXISTING, kOpenNameItself, nullptr));
    if (!file) return false;
    const std::optional<DWORD> attributes = AttributesOfOpened(file.get(), path);
    if (!attributes || KindOf(*attributes) != EntryKind::File) return false;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic))) return false;
    return DeleteFileW(path.c_str()) != FALSE;
}

bool RemoveLinkItself(const std::wstring& path) {
    // A link to a folder is removed as a folder, a link to a file as a file; neither call ever
    // reaches the target.
    return RemoveDirectoryW(path.c_str()) || DeleteFileW(path.c_str());
}

bool EmptyHeldFolder(const std::wstring& path) {
    bool emptied = true;
    CFileFindEx find;
    for (bool more = find.BeginSearch(path + L"\\*"); more;) {
        more = find.NextEntry();
        if (find.IsDotEntry()) continue;
        if (!RemoveTreeNoFollow(path + L"\\" + find.EntryName())) emptied = false;
    }
    return emptied;
}

}  // namespace

EntryKind InspectEntry(const std::wstring& path) {
    const UniqueFileHandle entry(
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, kOpenNameItself, nullptr));
    if (!entry) {
        // Held without sharing by another program, or a link whose target is missing: the name
        // still tells what it is.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
        return KindOf(attributes);
    }
    const std::optional<DWORD> attributes = AttributesOfOpened(entry.get(), path);
    // Something stands there that cannot be read: treated as a link, the kind never entered.
    return attributes ? KindOf(*attributes) : EntryKind::Link;
}

UniqueFileHandle HoldRealFolder(const std::wstring& path, DWORD access) {
    // No delete sharing: while this handle is open, nobody can rename or remove the folder.
    UniqueFileHandle folder(CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, kOpenNameItself, nullptr));
    if (!folder) return folder;
    const std::optional<DWORD> attributes = AttributesOfOpened(folder.get(), path);
    if (!attributes || KindOf(*attributes) != EntryKind::Folder) {
        folder.reset();
        SetLastError(ERROR_CANT_ACCESS_FILE);
    }
    return folder;
}

bool RemoveTreeNoFollow(const std::wstring& path) {
    switch (InspectEntry(path)) {
        case EntryKind::Missing:
            return true;
        case EntryKind::Link:
            return RemoveLinkItself(path);
        case EntryKind::File:
            return DeleteRealFile(path);
        case EntryKind::Folder:
            break;
    }
    {
        const UniqueFileHandle held = HoldRealFolder(path);
        // Swapped for something else since it was looked at: look again.
        if (!held) return InspectEntry(path) != EntryKind::Folder && RemoveTreeNoFollow(path);
        if (!EmptyHeldFolder(path)) return false;
    }
    return RemoveDirectoryW(path.c_str()) || IsMissingError(GetLastError());
}

std::wstring SetAside(const std::wstring& path) {
    // A few tries: a clash with a random name is someone guessing, not chance.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::wstring aside = path + L".set-aside-" + RandomHexName();
        // A rename acts on the name itself: a link is moved as a link, a folder with its contents.
        if (MoveFileExW(path.c_str(), aside.c_str(), 0)) return aside;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return {};
    }
    return {};
}

bool AppendAndFlush(HANDLE file, const std::wstring& text) {
    return WriteAll(file, text.data(), text.size() * sizeof(wchar_t)) && FlushFileBuffers(file);
}
