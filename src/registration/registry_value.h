#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

// Registry keys opened with full access in the process's own registry view (the 32-bit view for
// this 32-bit program on 64-bit Windows), never through a registry link (the log names one met on
// the way). An empty owner when the key cannot be opened; the thread's last error then tells why.
UniqueRegistryKey OpenRegistryKey(HKEY parent, const std::wstring& path, REGSAM access = KEY_ALL_ACCESS);
// Opens the key, creating it and its missing parents first when needed.
UniqueRegistryKey CreateRegistryKey(HKEY parent, const std::wstring& path);

// Writes `value` as the REG_SZ value `name` of `key`, terminating null included. True when written.
bool SetRegistryString(HKEY key, const wchar_t* name, const std::wstring& value);

// Writes `value` as the REG_DWORD value `name` of `key`. True when written.
bool SetRegistryDword(HKEY key, const wchar_t* name, DWORD value);
