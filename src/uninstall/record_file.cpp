/*
 * Places the install record inside the installer's records folder and reads it back whole as
 * bytes. It refuses anything other than a plain file and anything above the size cap.
 */
#include "uninstall/record_file.h"

#include <windows.h>

#include "base/unique_resource.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"

namespace {

// A product of thousands of files has a record of a few hundred kilobytes.
constexpr LONGLONG kLargestRecord = LONGLONG{64} << 20;

}  // namespace

std::wstring InstallRecordPath(const SetupRecords& records) { return records.Folder() + L"\\install.record"; }

std::optional<std::string> ReadInstalledRecord(const SetupRecords& records) {
    const std::wstring path = ExtendedLengthPath(InstallRecordPath(records));
    // The entry is inspected before opening, and FILE_FLAG_OPEN_REPARSE_POINT opens a reparse
    // point itself rather than its target.
    if (InspectEntry(path) != EntryKind::File) return std::nullopt;
    const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    LARGE_INTEGER size{};
    // The cap, 64 << 20 = 67,108,864 bytes, also keeps the size within the DWORD that ReadFile
    // takes.
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > kLargestRecord) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and yields empty bytes.
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return std::nullopt;
    }
    // Only the bytes actually read are kept.
    bytes.resize(read);
    return bytes;
}
