#pragma once

#include <cstdint>

namespace SkinUI {

// The system's colours a window draws with while high contrast is on, as 0xAARRGGBB (opaque).
// The skin's colours and pictures give way to these, so text keeps the contrast the user chose.
struct SystemColors {
    std::uint32_t window = 0xFF000000;
    std::uint32_t windowText = 0xFFFFFFFF;
    std::uint32_t grayText = 0xFF3FF23F;
    std::uint32_t buttonFace = 0xFF000000;
    std::uint32_t buttonText = 0xFFFFFFFF;
    std::uint32_t highlight = 0xFF1AEBFF;
    std::uint32_t highlightText = 0xFF000000;
    std::uint32_t hotLight = 0xFFFFFF00;
};

}  // namespace SkinUI
