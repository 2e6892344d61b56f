/*
 * Decodes skin images from memory with stb_image into premultiplied 0xAARRGGBB pixels, and
 * averages areas of a decoded image for drawing it smaller. DecodeImage first reads only the
 * header, refuses sizes beyond the limits before any pixel buffer exists, then decodes to RGBA,
 * applies the colour mask and premultiplies. AreaMean then works on that result.
 */
#include "toolkit/render/decoded_image.h"

#include <algorithm>
#include <climits>
#include <memory>

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
// stb itself also refuses images larger than the per-side limit that the header check below uses.
#define STBI_MAX_DIMENSIONS SkinUI::kMaxImageDimension
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace SkinUI {

std::uint32_t DecodedImage::AreaMean(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                                     std::int64_t unitX, std::int64_t unitY) const {
    // Coordinates are in sub-pixel units, so dividing by the unit gives the pixel index. For
    // example, left 250 with unitX 100 starts in pixel 2. endX rounds up and is kept at least one
    // past firstX, so at least one pixel is visited.
    const int firstX = static_cast<int>(std::clamp<std::int64_t>(left / unitX, 0, width - 1));
    const int firstY = static_cast<int>(std::clamp<std::int64_t>(top / unitY, 0, height - 1));
    const int endX = static_cast<int>(std::clamp<std::int64_t>((right + unitX - 1) / unitX, firstX + 1, width));
    const int endY = static_cast<int>(std::clamp<std::int64_t>((bottom + unitY - 1) / unitY, firstY + 1, height));
    std::int64_t sums[4] = {};
    std::int64_t total = 0;
    for (int y = firstY; y < endY; ++y) {
        // wy is the overlap between the area and pixel row y. For example, with top 250, bottom
        // 480 and unit 100, rows 2, 3 and 4 weigh 50, 100 and 80.
        const std::int64_t wy = std::min<std::int64_t>(bottom, (y + 1) * unitY) - std::max<std::int64_t>(top, y * unitY);
        if (wy <= 0) continue;
        for (int x = firstX; x < endX; ++x) {
            const std::int64_t wx = std::min<std::int64_t>(right, (x + 1) * unitX) - std::max<std::int64_t>(left, x * unitX);
            if (wx <= 0) continue;
            const std::uint32_t p = At(x, y);
            // Premultiplied channels average correctly as they are.
            for (int channel = 0; channel < 4; ++channel) sums[channel] += ((p >> (channel * 8)) & 0xFF) * wx * wy;
            total += wx * wy;
        }
    }
    // An area with no overlap at all, such as a zero-width one, returns the first pixel instead of
    // dividing by zero.
    if (total == 0) return At(firstX, firstY);
    std::uint32_t mean = 0;
    for (int channel = 0; channel < 4; ++channel) {
        // Adding half the total rounds each channel to the nearest value rather than down.
        mean |= static_cast<std::uint32_t>((sums[channel] + total / 2) / total) << (channel * 8);
    }
    return mean;
}

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, std::uint32_t mask) {
    // stb takes the length as an int, so larger buffers are refused.
    if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return std::nullopt;
    // stb reports a top-down BMP's height as negative before decoding it.
    if (height < 0 && height != INT_MIN) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        static_cast<std::int64_t>(width) * height > kMaxImagePixels) {
        return std::nullopt;
    }
    // Asking for four channels makes stb expand grey, RGB or palette data to RGBA. The deleter
    // hands the buffer back to stb on every return path.
    const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4),
                                                         stbi_image_free);
    if (!rgba) return std::nullopt;

    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    const std::uint32_t maskRgb = mask & 0x00FFFFFF;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc* p = rgba.get() + i * 4;
        std::uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
        // The mask is compared on RGB before premultiplying, so a matching pixel gets alpha 0 and
        // then premultiplies to all zero.
        if (mask != 0 && ((r << 16) | (g << 8) | b) == maskRgb) a = 0;
        // hasAlpha stays false only when every pixel is opaque, which lets drawing copy pixels
        // without blending.
        if (a < 255) image.hasAlpha = true;
        // Premultiplying truncates. For example, red 200 at alpha 128 gives 200*128/255 = 100.
        r = r * a / 255, g = g * a / 255, b = b * a / 255;
        image.pixels[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return image;
}

}  // namespace SkinUI
