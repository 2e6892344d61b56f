#pragma once

#include <optional>
#include <string>
#include <vector>

#include "payload/install_record.h"
#include "uninstall/removal_journal.h"

// The registry work of a removal: what a key or value holds now, as journal records that can make
// it again, and the deletions and restorations themselves. Machine keys are reached in the 32-bit
// view the installer writes in.

// The key and every key below it (parents first) as Key records, and each of their values as a
// Value record. Empty when the key does not exist; nothing when it cannot be read whole (a removal
// must not delete what it could not put back).
std::optional<std::vector<RemovalRecord>> SnapshotKeyTree(RecordedHive hive, const std::wstring& key);

// The value as a Value record; nothing when the key or value is missing.
std::optional<RemovalRecord> SnapshotValue(RecordedHive hive, const std::wstring& key, const std::wstring& name);

// The value's data as text when it is a string (REG_SZ, cut at its first null), for comparing
// with what the install wrote.
std::optional<std::wstring> StringData(const RemovalRecord& value);

// True when nothing is left at the key (or value) afterwards.
bool DeleteKeyTree(RecordedHive hive, const std::wstring& key);
bool DeleteValue(RecordedHive hive, const std::wstring& key, const std::wstring& name);

// Makes the key of a Key record, or writes the value of a Value record (making its key). True when done.
bool RestoreRegistryRecord(const RemovalRecord& record);
