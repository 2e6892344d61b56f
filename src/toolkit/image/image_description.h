#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

struct DecodedImage;

// The decoded image a description was last drawn with, and the window's set of decoded images it
// belongs to (0: none yet). A window finds an image by its name on the first paint at a scale;
// every later paint draws the image bound here until the window's images are replaced.
struct ImageBinding {
    std::uint64_t imageSet = 0;
    const DecodedImage* image = nullptr;
};

// One image attribute of a control, parsed once when the attribute is set: which image, which
// part of it, where in the control, which border stays unstretched and how it blends.
// Rectangles are at 100 % scale, as the markup writes them; all zero means "the whole". An
// empty name means the attribute is unset, and nothing is drawn.
struct ImageDescription {
    std::wstring name;
    std::wstring resourceType;
    Rect dest;
    Rect source;
    Rect corner;
    std::uint32_t mask = 0;
    std::uint8_t fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
    bool hsl = false;
    // Filled in by the surface that draws the description; painting only reads it after that.
    mutable ImageBinding binding;

    bool IsSet() const { return !name.empty(); }
};

// Reads `text`: a bare image name, or key='value' pairs. Reading stops at the first malformed
// pair, keeping what came before it.
ImageDescription ParseImageDescription(std::wstring_view text);

// The name under which an image drawn at `scalePercent` is looked up: icon.png at 200 % is
// icon@200.png.
std::wstring ScaledImageName(std::wstring_view name, int scalePercent);

// The scales a skin may draw its images at, besides 100 % (the plain name).
inline constexpr int kImageScales[] = {125, 150, 175, 200, 250, 300, 400};

// The scales at which an image is looked for when the window is at `scalePercent`, best first:
// the window's own, then the larger ones from the nearest up (a larger picture scaled down keeps
// its detail), then the smaller ones from the nearest down, and 100 % last.
std::vector<int> ImageScalesToTry(int scalePercent);

}  // namespace SkinUI
