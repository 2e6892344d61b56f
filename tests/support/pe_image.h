#pragma once

#include <string>
#include <vector>

// The names of the DLLs a 32-bit PE image imports statically, read from its bytes; empty when the
// bytes are not such an image.
std::vector<std::string> ImportedDllNames(const std::string& image);
