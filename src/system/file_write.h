#pragma once

#include <windows.h>

#include <cstddef>

// Writes all `size` bytes to `file`, going on after a short write, as pipes and consoles make
// them. False when a write fails or makes no progress; GetLastError then says why.
bool WriteAll(HANDLE file, const void* data, std::size_t size);
