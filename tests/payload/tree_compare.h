#pragma once

#include <string>

// Expects every file and folder below `source` below `target` too, files with the same bytes
// and the same last-write time (gtest failures name the path that differs).
void ExpectSameTree(const std::wstring& source, const std::wstring& target);
