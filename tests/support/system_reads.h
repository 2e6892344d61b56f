#pragma once

#include <string>

// A key of an INI file as the product reads it; empty when the file, section or key is missing.
std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key);

// A shell folder by its CSIDL (CSIDL_COMMON_PROGRAMS, …), without a trailing backslash; empty when
// the system has none.
std::wstring ShellFolder(int csidl);

// What the system is to do at the next restart (PendingFileRenameOperations), one path a line;
// empty when nothing is pending.
std::wstring PendingFileRenames();
