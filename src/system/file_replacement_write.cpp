/*
 * Replaces a file's content by writing a freshly named file beside it and moving that file over
 * the name. FactsOf and ClearReadOnly open the name itself with the reparse-point flag.
 * RewriteByNewName accepts only a plain file or a missing name, and refuses a read-only file with
 * more than one name. It creates the new file exclusively, lets `fill` write it, then renames it
 * over the target. If `fill` or the rename fails, the new file is deleted.
 */
#include "system/file_replacement_write.h"

#include <windows.h>

#include "base/unique_resource.h"
#include "system/link_safe_files.h"
#include "system/random_name.h"

namespace {

struct NameFacts {
    bool readOnly = false;
    // The file's count of hard links; 0 when the name could not be opened or read.
    DWORD names = 0;
};

// What stands at `path`, opened on the name itself (a link there is not followed).
NameFacts FactsOf(const std::wstring& path) {
    const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || !GetFileInformationByHandle(file.get(), &information)) return {};
    return {(information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0, information.nNumberOfLinks};
}

// Clears the read-only attribute through a handle on this name alone (a file of one name).
bool ClearReadOnly(const std::wstring& path) {
    const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FILE_BASIC_INFO basic{};
    if (!file || !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof(basic))) return false;
    basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
    // A zero attribute field leaves the attributes unchanged, so a file whose only attribute was
    // read-only would keep it.
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic)) != FALSE;
}

}  // namespace

bool RewriteByNewName(const std::wstring& path, const std::function<bool(const std::wstring& newFile)>& fill) {
    const EntryKind existing = InspectEntry(path);
    // A folder or link at the name is refused before anything is opened.
    if (existing != EntryKind::Missing && existing != EntryKind::File) return false;
    if (existing == EntryKind::File) {
        const NameFacts facts = FactsOf(path);
        // 0 names means FactsOf could not read the file.
        if (facts.names == 0) return false;
        // Read-only is cleared only on a file with a single name; a failed clear is refused too.
        if (facts.readOnly && (facts.names > 1 || !ClearReadOnly(path))) return false;
    }
    // For C:\App\a.ini this is C:\App\a.ini.<random hex>.new.
    const std::wstring newFile = path + L"." + RandomHexName() + L".new";
    {
        // A new name nobody could have taken first; never an existing file, never through a link.
        const UniqueFileHandle made(CreateFileW(newFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        // CREATE_NEW fails on any existing name; the handle closes at the block's end, so `fill`
        // can open the file itself.
        if (!made) return false;
    }
    // The rename replaces the name only; write-through returns after the move is flushed.
    if (fill(newFile) && MoveFileExW(newFile.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(newFile.c_str());
    return false;
}
