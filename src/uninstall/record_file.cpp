#include "uninstall/record_file.h"

std::wstring InstallRecordPath(const SetupRecords& records) { return records.Folder() + L"\\install.record"; }
