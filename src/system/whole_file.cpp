/*
 * Reads a file into memory whole, up to a size limit, and tells apart a missing, too large or
 * unreadable file and, when asked, one that is not a plain file. With PlainFileOnly the path is
 * inspected first, then opened without following a reparse point and without letting others write
 * while it is read. Shared lets other writers keep the file open.
 */
#include "system/whole_file.h"

#include <windows.h>

#include <algorithm>

#include "base/unique_resource.h"
#include "system/link_safe_files.h"

namespace {

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

WholeFile Problem(WholeFileProblem problem) { return WholeFile{{}, problem}; }

UniqueFileHandle Open(const std::wstring& path, WholeFileOpening opening) {
    if (opening == WholeFileOpening::PlainFileOnly) {
        return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    }
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

WholeFile ReadWholeFile(const std::wstring& path, std::uint64_t limit, WholeFileOpening opening) {
    if (opening == WholeFileOpening::PlainFileOnly) {
        const EntryKind kind = InspectEntry(path);
        if (kind == EntryKind::Missing) return Problem(WholeFileProblem::Missing);
        if (kind != EntryKind::File) return Problem(WholeFileProblem::NotPlainFile);
    }
    const UniqueFileHandle file = Open(path, opening);
    // The file may still vanish between the inspection and the open, so the open's error decides
    // between Missing and Unreadable.
    if (!file) return Problem(IsMissingError(GetLastError()) ? WholeFileProblem::Missing : WholeFileProblem::Unreadable);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return Problem(WholeFileProblem::Unreadable);
    if (static_cast<std::uint64_t>(size.QuadPart) > limit) return Problem(WholeFileProblem::TooLarge);
    WholeFile whole;
    whole.bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < whole.bytes.size()) {
        // ReadFile takes a DWORD count, so reads go in pieces of at most 1 GiB: a 2.5 GiB file
        // under a larger limit takes three reads. An empty file skips the loop and comes back with
        // no bytes.
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(whole.bytes.size() - done, 1u << 30));
        DWORD got = 0;
        // A file cut short while it is read is no longer the one measured: not read.
        if (!ReadFile(file.get(), whole.bytes.data() + done, wanted, &got, nullptr) || got == 0) {
            return Problem(WholeFileProblem::Unreadable);
        }
        done += got;
    }
    return whole;
}
