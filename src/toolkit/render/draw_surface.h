#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/image/image_description.h"
#include "toolkit/layout/geometry.h"

namespace SkinUI {

// How an outline is stroked; the numbers are those the markup writes ("borderstyle").
enum class LineStyle : int { Solid = 0, Dash, Dot, DashDot, DashDotDot, None, InsideFrame };

// Everything a control may draw, in window pixels and 0xAARRGGBB colours. Controls paint only
// through this, so a test can record what they draw and in which order, or check the pixels.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    // Opaque colours replace the pixels; translucent ones are blended over them.
    virtual void FillRect(const Rect& rect, std::uint32_t color) = 0;
    // `bands` equal stripes from `from` to `to`, top to bottom (or left to right).
    virtual void FillGradient(const Rect& rect, std::uint32_t from, std::uint32_t to, bool horizontal, int bands) = 0;
    // False when the described image cannot be loaded.
    virtual bool DrawImage(const ImageDescription& description, const Rect& control, const Rect& paint) = 0;
    // `style` holds TextStyle bits; `font` is an index into the window's fonts (-1: its default).
    virtual void DrawText(const Rect& rect, std::wstring_view text, std::uint32_t color, int font, unsigned style) = 0;
    // The outline of a rounded rectangle, `width` pixels wide.
    virtual void DrawRoundFrame(const Rect& rect, int width, Size round, std::uint32_t color, LineStyle style) = 0;
    // Further drawing stays inside `rect` (rounded by `round` when it is not zero) until PopClip.
    virtual void PushClip(const Rect& rect, Size round) = 0;
    virtual void PopClip() = 0;

    // A frame `width` pixels wide inside `rect`.
    void DrawFrame(const Rect& rect, int width, std::uint32_t color) {
        if (width < 1) return;
        FillRect({rect.left, rect.top, rect.right, rect.top + width}, color);
        FillRect({rect.left, rect.bottom - width, rect.right, rect.bottom}, color);
        FillRect({rect.left, rect.top + width, rect.left + width, rect.bottom - width}, color);
        FillRect({rect.right - width, rect.top + width, rect.right, rect.bottom - width}, color);
    }
};

}  // namespace SkinUI
