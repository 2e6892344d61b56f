#pragma once

#include <string>

#include "payload/setup_records.h"

// Where the install's record lies among the installer's records, for the removal that ends the
// install to delete it once it has committed.
std::wstring InstallRecordPath(const SetupRecords& records);
