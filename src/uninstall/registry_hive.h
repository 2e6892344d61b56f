#pragma once

#include <windows.h>

#include "payload/install_record.h"

// Where a recorded hive lies: the machine's keys in the 32-bit view the installer writes in, the
// user's in the process's own.
inline HKEY RootOf(RecordedHive hive) { return hive == RecordedHive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
inline REGSAM ViewOf(RecordedHive hive) { return hive == RecordedHive::CurrentUser ? 0 : KEY_WOW64_32KEY; }
