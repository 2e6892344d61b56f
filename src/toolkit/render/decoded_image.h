#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace SkinUI {

// Images larger than this in either dimension, or in pixels overall, are refused undecoded.
inline constexpr int kMaxImageDimension = 8192;
inline constexpr std::int64_t kMaxImagePixels = 16 * 1024 * 1024;

// A decoded skin image: top-down rows of premultiplied 0xAARRGGBB pixels.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    // The display scale the image was made for (its name's "@150" suffix), 100 for plain images.
    int scalePercent = 100;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The mean of the image over the area from (left, top) to (right, bottom), given in units
    // of 1/unitX and 1/unitY of a pixel: a pixel partly inside counts by how much of it is
    // inside. Shrinking an image by this keeps thin lines and soft edges that picking the
    // nearest pixel would break up. The area must lie inside the image.
    std::uint32_t AreaMean(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                           std::int64_t unitX, std::int64_t unitY) const;
};

// Decodes PNG, JPEG, BMP or GIF (first frame). Pixels whose colour equals `mask` (compared
// without its alpha; 0 means no mask) become fully transparent. Nothing when the data does not
// decode or claims a size beyond the limits.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::uint32_t mask);

}  // namespace SkinUI
