#pragma once

#include <cstdint>
#include <string>

// A file the unpacking wrote, as the archive describes it: its path below the output folder, its
// size and the CRC-32 the library checked its bytes against (0 for an empty file, which has none).
struct UnpackedFile {
    std::wstring path;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};
