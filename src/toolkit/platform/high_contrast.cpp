/*
 * Reads the user's high-contrast setting and, only when it is on, eight system colours converted
 * from Win32's COLORREF into opaque 0xAARRGGBB values.
 */
#include "toolkit/platform/high_contrast.h"

#include <windows.h>

namespace SkinUI {
namespace {

std::uint32_t SystemColor(int index) {
    // COLORREF keeps red in its low byte, so the bytes are moved to put red in bits 16-23, and
    // alpha is forced to 0xFF.
    const COLORREF c = GetSysColor(index);
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}

}  // namespace

std::optional<SystemColors> ReadHighContrastColors() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    // A failed query is treated the same as high contrast being off.
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) ||
        (contrast.dwFlags & HCF_HIGHCONTRASTON) == 0) {
        return std::nullopt;
    }
    SystemColors colors;
    colors.window = SystemColor(COLOR_WINDOW);
    colors.windowText = SystemColor(COLOR_WINDOWTEXT);
    colors.grayText = SystemColor(COLOR_GRAYTEXT);
    colors.buttonFace = SystemColor(COLOR_BTNFACE);
    colors.buttonText = SystemColor(COLOR_BTNTEXT);
    colors.highlight = SystemColor(COLOR_HIGHLIGHT);
    colors.highlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
    colors.hotLight = SystemColor(COLOR_HOTLIGHT);
    return colors;
}

}  // namespace SkinUI
