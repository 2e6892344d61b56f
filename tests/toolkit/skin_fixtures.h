#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SkinUI::testing {

// Builds zip archives in memory, stored or deflated, so a test states exactly what the skin holds.
class ZipBuilder {
public:
    ZipBuilder& Add(const std::string& name, const std::vector<std::uint8_t>& data, bool deflate = false);
    ZipBuilder& Add(const std::string& name, const std::string& text, bool deflate = false);
    // Stores a wrong checksum for the entry added last.
    ZipBuilder& CorruptLastChecksum();
    std::vector<std::uint8_t> Build() const;

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> stored;
        std::uint32_t crc;
        std::uint32_t size;
        bool deflated;
    };
    std::vector<Entry> entries_;
};

// A 32-bit BMP (top-down) whose pixel at (x, y) is pixel(x, y) as 0xAARRGGBB.
template <typename PixelFunction>
std::vector<std::uint8_t> MakeBmp(int width, int height, PixelFunction pixel);

std::vector<std::uint8_t> MakeBmpHeader(int width, int height);

template <typename PixelFunction>
std::vector<std::uint8_t> MakeBmp(int width, int height, PixelFunction pixel) {
    std::vector<std::uint8_t> bytes = MakeBmpHeader(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = pixel(x, y);
            bytes.push_back(static_cast<std::uint8_t>(argb));
            bytes.push_back(static_cast<std::uint8_t>(argb >> 8));
            bytes.push_back(static_cast<std::uint8_t>(argb >> 16));
            bytes.push_back(static_cast<std::uint8_t>(argb >> 24));
        }
    }
    return bytes;
}

inline std::vector<std::uint8_t> SolidBmp(int width, int height, std::uint32_t argb) {
    return MakeBmp(width, height, [argb](int, int) { return argb; });
}

}  // namespace SkinUI::testing
