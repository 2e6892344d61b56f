#pragma once

#include <optional>
#include <string>

#include "payload/setup_records.h"

// Where the install's record lies among the installer's records, for the removal that ends the
// install to delete it once it has committed.
std::wstring InstallRecordPath(const SetupRecords& records);

// The record's bytes; nothing when there is no record (or no plain file at its name, or one far
// larger than any install writes).
std::optional<std::string> ReadInstalledRecord(const SetupRecords& records);
