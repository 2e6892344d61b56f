/*
 * Turns the state of the payload, the disk and a stopped unpacking or staging step into an
 * InstallFailure. CheckPayloadAndDiskSpace runs before anything is unpacked. UnpackFailureReason
 * maps the extraction result, and for a stopped write it looks at the system error and the file's
 * holders. StagingStepResult passes its failure through the same path as a stopped extraction.
 */
#include "engine/failure_diagnosis.h"

#include <windows.h>

#include <optional>

#include "payload/payload_resource.h"
#include "system/file_holders.h"
#include "system/free_space.h"
#include "system/system_error_text.h"

namespace {

// Both codes the system uses for a full volume count as disk full.
bool IsDiskFull(unsigned long error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// False for a missing path or a directory, so only existing files are checked for holders.
bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

InstallFailure DiskSpaceFailure(const Path& installFolder, std::uint64_t needed, std::uint64_t free) {
    InstallFailure failure = FailureOf(FailureKind::NotEnoughDiskSpace);
    // The folder as the space is asked for it: a folder, so shown with its separator.
    failure.path = installFolder.WithTrailingSeparator();
    failure.bytesNeeded = needed;
    failure.bytesFree = free;
    return failure;
}

}  // namespace

std::uint64_t RequiredDiskSpace(std::uint64_t unpackedBytes) {
    // Saturates instead of wrapping, so that a huge size still fails any free-space check. With
    // the 8 MiB margin, 100 MiB unpacked needs 108 MiB.
    if (unpackedBytes > UINT64_MAX - kDiskSpaceMargin) return UINT64_MAX;
    return unpackedBytes + kDiskSpaceMargin;
}

InstallResult CheckPayloadAndDiskSpace(const Path& installFolder) {
    const auto payload = PayloadBytes();
    if (payload.empty()) {
        InstallFailure failure = FailureOf(FailureKind::PayloadUnreadable);
        // An empty payload gets a resource-not-found code so that the report carries a system
        // line.
        failure.systemError = ERROR_RESOURCE_DATA_NOT_FOUND;
        failure.systemErrorText = SystemErrorText(failure.systemError);
        return failure;
    }
    const std::optional<std::uint64_t> unpacked = TryReadUnpackedSize(payload);
    if (!unpacked) return FailureOf(FailureKind::PayloadDamaged);
    const std::optional<std::uint64_t> free = TryFreeBytesForUser(installFolder.WithTrailingSeparator());
    const std::uint64_t needed = RequiredDiskSpace(*unpacked);
    // When free space is unknown, no comparison is made and the install goes on.
    if (free && *free < needed) return DiskSpaceFailure(installFolder, needed, *free);
    return {};
}

InstallFailure FolderFailure(const std::wstring& folder, unsigned long error) {
    InstallFailure failure = FailureOf(FailureKind::FolderNotWritable);
    failure.path = folder;
    failure.systemError = error;
    if (error != 0) failure.systemErrorText = SystemErrorText(error);
    return failure;
}

InstallFailure UnpackFailureReason(const UnpackOutcome& outcome, const Path& installFolder) {
    switch (outcome.result) {
        case ExtractResult::NoArchivePath:
        case ExtractResult::ArchiveNotReadable:
        case ExtractResult::HandlerUnavailable:
            return FailureOf(FailureKind::PayloadUnreadable);
        case ExtractResult::NoOutputFolder:
            // Code 0 means the failure carries no system text.
            return FolderFailure(installFolder.Text(), 0);
        case ExtractResult::ArchiveNotOpened:
        case ExtractResult::ItemsDamaged:
        case ExtractResult::UnsafeItemPath:
        case ExtractResult::Completed:
            return FailureOf(FailureKind::PayloadDamaged);
        case ExtractResult::Cancelled:
            return FailureOf(FailureKind::Cancelled);
        case ExtractResult::ExtractStopped:
            // Only this result falls through to examine the write failure.
            break;
    }
    const UnpackFailure& failed = outcome.writeFailure;
    // The library stopped while reading, not writing: the payload's data gave out.
    if (failed.path.empty()) return FailureOf(FailureKind::PayloadDamaged);
    if (IsDiskFull(failed.systemError)) {
        // The payload is read again here. If its size cannot be read, the need is just the margin,
        // and unknown free space shows as 0.
        const std::uint64_t unpacked = TryReadUnpackedSize(PayloadBytes()).value_or(0);
        return DiskSpaceFailure(installFolder, RequiredDiskSpace(unpacked), TryFreeBytesForUser(installFolder.WithTrailingSeparator()).value_or(0));
    }
    // A file that exists and cannot be replaced is in use when the system says so, or when its
    // Restart Manager finds a program holding it (a running program's image is refused with
    // "access denied", not a sharing violation).
    const bool sharingRefused = failed.systemError == ERROR_SHARING_VIOLATION || failed.systemError == ERROR_LOCK_VIOLATION;
    // A sharing or lock refusal alone is enough for FileInUse. Otherwise, only an existing file
    // that some program holds counts; a file no one holds stays FolderNotWritable with the same
    // code.
    if (sharingRefused || IsFile(failed.path)) {
        std::vector<std::wstring> holders = ProgramsHoldingFile(failed.path);
        if (sharingRefused || !holders.empty()) {
            InstallFailure failure = FolderFailure(failed.path, failed.systemError);
            failure.kind = FailureKind::FileInUse;
            failure.holders = std::move(holders);
            return failure;
        }
    }
    return FolderFailure(failed.path, failed.systemError);
}

InstallResult StagingStepResult(const StagingResult& staged, const Path& installFolder) {
    if (staged.ok()) return {};
    const UnpackFailure& failed = staged.failure();
    // A staging failure without a path blames the install folder itself, with no system code.
    if (failed.path.empty()) return FolderFailure(installFolder.Text(), 0);
    // Wrapped as ExtractStopped so the disk-full and in-use diagnosis applies unchanged.
    return UnpackFailureReason(UnpackOutcome{ExtractResult::ExtractStopped, failed, {}}, installFolder);
}
