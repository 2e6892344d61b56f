#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

// One image attribute of a control, parsed: which image, which part of it, where in the
// control, which border stays unstretched and how it blends. Rectangles are at the window's
// scale; all zero means "the whole".
struct ImageDescription {
    std::wstring text;
    std::wstring modifier;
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
};

// Reads `text` (a bare image name, or key='value' pairs) and then `modifier`, whose keys
// override the same keys of the text. Reading stops at the first malformed pair, keeping what
// came before it.
ImageDescription ParseImageDescription(std::wstring_view text, std::wstring_view modifier, int scalePercent);

// The name under which an image drawn at `scalePercent` is looked up: icon.png at 200 % is
// icon@200.png.
std::wstring ScaledImageName(std::wstring_view name, int scalePercent);

}  // namespace SkinUI
