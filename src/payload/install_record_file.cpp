/*
 * Reads the install record from the administrators-only records folder and checks folders and
 * files against it. ReadInstallRecordFile fetches the bytes at InstallRecordPath,
 * RecordedInstallFolder parses them for the folder, and RecoveryFolderRefusal sets a journal's
 * folder against that folder and the install folder check. MeasureFile yields the size and CRC-32
 * that a record's file entries are compared with.
 */
#include "payload/install_record_file.h"

#include "base/path.h"
#include "params/install_folder_check.h"
#include "payload/install_record.h"

#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/whole_file.h"

namespace {

// A record lists each file of the product on one short line; one larger than this is none of ours.
constexpr std::uint64_t kLargestRecord = std::uint64_t{64} << 20;

// InspectEntry must call it a plain file, and FILE_FLAG_OPEN_REPARSE_POINT opens a link itself,
// not its target, if one takes the file's place after the check.
UniqueFileHandle OpenPlainFileForReading(const std::wstring& path) {
    if (InspectEntry(path) != EntryKind::File) return {};
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

}  // namespace

std::wstring InstallRecordPath(const SetupRecords& records) {
    // Without a folder the join would give the root-relative "\install.record", so empty stands
    // for no path.
    if (records.Folder().empty()) return {};
    return records.Folder() + L"\\" + std::wstring(kInstallRecordFileName);
}

std::optional<std::string> ReadInstallRecordFile(const SetupRecords& records) {
    const std::wstring path = InstallRecordPath(records);
    if (path.empty()) return std::nullopt;
    // Capped at kLargestRecord, 64 << 20 = 67,108,864 bytes.
    WholeFile file = ReadWholeFile(ExtendedLengthPath(path), kLargestRecord, WholeFileOpening::PlainFileOnly);
    if (!file.problem) return std::move(file.bytes);
    // A missing record is no fault and is not logged; every other problem is.
    if (file.problem == WholeFileProblem::Missing) return std::nullopt;
    InstallLog::Get().Line(L"the install record is no plain file, is too large or could not be read: " + path);
    return std::nullopt;
}

std::optional<MeasuredFile> MeasureFile(const std::wstring& path) {
    const UniqueFileHandle file = OpenPlainFileForReading(path);
    if (!file) return std::nullopt;
    MeasuredFile measured;
    // Starting from zlib's initial value, each read of up to 64 KiB is folded in, so the result is
    // the CRC-32 of the whole file; a failed read gives nothing rather than a partial figure.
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

std::optional<std::wstring> RecoveryFolderRefusal(const std::wstring& installFolder, bool madeByRun) {
    const std::optional<std::wstring> recorded = RecordedInstallFolder();
    const CheckedInstallFolder checked = CheckInstallFolderOnDisk(installFolder, recorded);
    // A half-done install leaves files in a folder no record names yet: that alone is no refusal.
    if (checked.verdict != InstallFolderVerdict::Accepted && checked.verdict != InstallFolderVerdict::ForeignFiles) {
        return L"its install folder " + installFolder + L" is refused: " +
               std::wstring(InstallFolderRefusalReason(checked.verdict));
    }
    // A folder the run made needs no record; otherwise it must be the recorded one, so without a
    // record the journal's folder is refused.
    if (madeByRun || (recorded && SamePath(*recorded, installFolder))) return std::nullopt;
    return L"the install record does not name its install folder " + installFolder;
}
