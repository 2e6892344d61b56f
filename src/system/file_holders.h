#pragma once

#include <string>
#include <vector>

// The programs that hold `path` open, as the system's Restart Manager names them ("名称 (pid 12)").
// Empty when none does, or when the system cannot tell (no Restart Manager, or it refuses).
std::vector<std::wstring> ProgramsHoldingFile(const std::wstring& path);
