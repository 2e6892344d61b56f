#pragma once

#include <string>

// Sixteen hexadecimal digits from the system's random source, for names others must not be able to
// guess and take first (a run's own folders, a name to set something aside under).
std::wstring RandomHexName();
