#pragma once

#include <cstdint>
#include <optional>

// Where `size` bytes that lie at `bytes` inside the loaded image of `module` are stored in the
// module's file, read from the image's own section table. Nothing when they are not wholly inside
// one section's file data (or the headers do not describe a 32-bit image).
std::optional<std::uint64_t> TryImageFileOffset(const void* module, const void* bytes, std::uint32_t size);
