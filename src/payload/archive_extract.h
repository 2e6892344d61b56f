#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "payload/extract_progress.h"
#include "payload/unpack_failure.h"
#include "payload/unpacked_file.h"

// How one unpacking run ended. Values are appended, never renumbered.
enum class ExtractResult : int {
    NoArchivePath = 8,
    NoOutputFolder = 9,
    HandlerUnavailable = 10,  // the library could not make its 7z handler
    ArchiveNotReadable = 11,  // the archive file could not be opened for reading
    ArchiveNotOpened = 12,    // not a 7z archive, damaged or truncated
    ExtractStopped = 13,      // the library stopped: a file could not be replaced or written
    Completed = 14,           // every item unpacked and checked
    ItemsDamaged = 15,        // ran to its end, but some items failed their check
    UnsafeItemPath = 16,      // stopped at an item whose path leaves the output folder
    Cancelled = 17,           // stopped because the caller asked it to
};

// Unpacks every item of the 7z archive at `archivePath` below `outputFolder`.
ExtractResult ExtractArchive(const wchar_t* archivePath, const wchar_t* outputFolder,
                             ExtractProgressFunction progress, void* progressTarget);

// The same, for an archive file already open for reading (the handle is owned from here on).
// When `cancel` is given and becomes true, the unpacking stops at the library's next progress
// report (well within a second) with Cancelled. When a file or folder could not be written,
// `writeFailure` (if given) names the first. Files are written with the access list the output
// folder gives new files.
ExtractResult ExtractArchiveFile(UniqueFileHandle archive, const std::wstring& outputFolder,
                                 ExtractProgressFunction progress, void* progressTarget,
                                 const std::atomic<bool>* cancel = nullptr, UnpackFailure* writeFailure = nullptr);

// How unpacking the payload ended, and the first file it could not write (if any).
struct UnpackOutcome {
    ExtractResult result = ExtractResult::ArchiveNotReadable;
    UnpackFailure writeFailure;
    // The files written, with the sizes and CRCs the archive gives (checked as they were unpacked).
    std::vector<UnpackedFile> files;
};

// Unpacks the payload archive whose bytes are `archive` (the running image's own, read where they
// are mapped, so no copy of it is ever written) into `installFolder`, reporting the unpacked
// share through `progress` with `progressTarget`. Completed only when every item was unpacked
// intact; Cancelled once `cancel` became true; ArchiveNotReadable when there are no bytes.
UnpackOutcome UnpackPayload(std::span<const unsigned char> archive, const std::wstring& installFolder,
                            ExtractProgressFunction progress, void* progressTarget,
                            const std::atomic<bool>* cancel = nullptr);

// The sum of the unpacked sizes the 7z archive held in `archive` records for its items, read
// from its headers without unpacking anything. Nothing when the bytes are not a 7z archive the
// library can open.
std::optional<std::uint64_t> TryReadUnpackedSize(std::span<const unsigned char> archive);
