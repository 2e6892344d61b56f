#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "payload/setup_records.h"

// The install record's file among the installer's records: one per product, beside the journals,
// where only administrators can write. Only an install's transaction writes it (see
// StagedInstall::StageRecord): under a new name first, put in place at the commit.

inline constexpr std::wstring_view kInstallRecordFileName = L"install.record";

// The record's path among `records`; empty when they name no folder.
std::wstring InstallRecordPath(const SetupRecords& records);

// The record's bytes as they are on disk (ParseInstallRecord judges them). Nothing when there is
// no record; also when what stands at its name is no plain file, or is far larger than any
// install's record, or cannot be read — the log then says so.
std::optional<std::string> ReadInstallRecordFile(const SetupRecords& records);

// The install folder the sound install record names: the one existing folder holding files that
// counts as the product's. Nothing without a record, or with one that is damaged (the log says so).
std::optional<std::wstring> RecordedInstallFolder();

// Why recovery must not act on the install folder a journal names, or nothing when it may. A
// journal is the installer's own record, but what it sends recovery to is checked all the same:
// the folder must pass the install folder rule, and be the folder the administrators-only install
// record names, unless `madeByRun` (the journal says its run made the folder: a fresh install).
std::optional<std::wstring> RecoveryFolderRefusal(const std::wstring& installFolder, bool madeByRun);

// The size and CRC-32 of the plain file at `path`, read whole; nothing when it is no plain file
// (a link is not followed) or cannot be read.
struct MeasuredFile {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};
std::optional<MeasuredFile> MeasureFile(const std::wstring& path);
