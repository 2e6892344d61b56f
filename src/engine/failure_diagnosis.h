#pragma once

#include <cstdint>
#include <string>

#include "base/path.h"
#include "engine/install_failure.h"
#include "engine/install_result.h"
#include "payload/archive_extract.h"
#include "payload/staging_result.h"

// The space an install needs on its volume: the unpacked product plus a margin for the file
// system's own records and the files the steps after unpacking write.
inline constexpr std::uint64_t kDiskSpaceMargin = std::uint64_t{8} << 20;
std::uint64_t RequiredDiskSpace(std::uint64_t unpackedBytes);

// Reads the payload's unpacked size and the space the user may use on the install folder's
// volume, touching nothing. A failure when the payload is missing or cannot be opened, or when
// the space is short; ok when the install may go on (also when the system cannot tell the free
// space: the unpacking then says what it meets).
InstallResult CheckPayloadAndDiskSpace(const Path& installFolder);

// A folder that could not be created or written, with the system's text for `error`.
InstallFailure FolderFailure(const std::wstring& folder, unsigned long error);

// Why an unpacking that did not complete failed: the damaged or unreadable payload, the file in
// use (and who holds it), the folder that cannot be written or the disk that filled.
InstallFailure UnpackFailureReason(const UnpackOutcome& outcome, const Path& installFolder);

// What a step of the staged install means for the install: ok, or why it could not make, move or
// copy what it had to — the file in use, the folder that cannot be written or the disk that
// filled, as for the unpacking.
InstallResult StagingStepResult(const StagingResult& staged, const Path& installFolder);
