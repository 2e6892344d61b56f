#pragma once

#include <string>

// The first file or folder the unpacking could not write: its path as the user knows it (not
// the extended-length form) and the system's error code (0 when the system gave none).
struct UnpackFailure {
    std::wstring path;
    unsigned long systemError = 0;
};
