#pragma once

#include <string>

// The program's own file, read with grow-and-retry so a long path is never truncated; empty when
// the system cannot tell.

// The full path of this program's file.
std::wstring GetExecutablePath();

// The folder of this program's file, with a trailing backslash.
std::wstring GetExecutableFolder();
