#pragma once

#include <string>

// Makes `installFolder` what the installer takes for the folder of an earlier install of the
// product: its administrators-only install record names it (a record of version 1.0.0.1 with no
// files), in place of whatever record was there. False when the record could not be written.
bool RecordEarlierInstall(const std::wstring& installFolder);
