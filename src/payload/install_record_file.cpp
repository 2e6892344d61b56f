#include "payload/install_record_file.h"

#include "payload/install_record.h"

#include <windows.h>
#include <zlib.h>

#include <vector>

#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"

namespace {

// A record lists each file of the product on one short line; one larger than this is none of ours.
constexpr LONGLONG kLargestRecord = LONGLONG{64} << 20;

UniqueFileHandle OpenPlainFileForReading(const std::wstring& path) {
    if (InspectEntry(path) != EntryKind::File) return {};
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

}  // namespace

std::wstring InstallRecordPath(const SetupRecords& records) {
    if (records.Folder().empty()) return {};
    return records.Folder() + L"\\" + std::wstring(kInstallRecordFileName);
}

std::optional<std::string> ReadInstallRecordFile(const SetupRecords& records) {
    const std::wstring path = InstallRecordPath(records);
    if (path.empty()) return std::nullopt;
    const std::wstring extended = ExtendedLengthPath(path);
    if (InspectEntry(extended) == EntryKind::Missing) return std::nullopt;
    const UniqueFileHandle file = OpenPlainFileForReading(extended);
    LARGE_INTEGER size{};
    DWORD got = 0;
    std::string bytes;
    if (file && GetFileSizeEx(file.get(), &size) && size.QuadPart <= kLargestRecord) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        if (bytes.empty() || (ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                              got == bytes.size())) {
            return bytes;
        }
    }
    InstallLog::Get().Line(L"the install record is no plain file, is too large or could not be read: " + path);
    return std::nullopt;
}

std::optional<MeasuredFile> MeasureFile(const std::wstring& path) {
    const UniqueFileHandle file = OpenPlainFileForReading(path);
    if (!file) return std::nullopt;
    MeasuredFile measured;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        crc = crc32(crc, buffer.data(), got);
        measured.size += got;
    }
    measured.crc = static_cast<std::uint32_t>(crc);
    return measured;
}

std::optional<std::wstring> RecordedInstallFolder() {
    const SetupRecords records = SetupRecords::Hold();
    const std::optional<std::string> text = records.valid() ? ReadInstallRecordFile(records) : std::nullopt;
    if (!text) return std::nullopt;
    RecordParse parsed = ParseInstallRecord(*text);
    if (!parsed.record) {
        InstallLog::Get().Line(L"the install record names no folder: it is damaged");
        return std::nullopt;
    }
    return std::move(parsed.record->installFolder);
}
