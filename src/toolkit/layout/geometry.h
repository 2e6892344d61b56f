#pragma once

#include <algorithm>
#include <cstdint>

namespace SkinUI {

// Plain value types for positions and sizes; converted to and from the platform's at the edge.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Also used for four-sided margins (padding, inset, corners): left, top, right, bottom.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) return Rect{};
    return r;
}

inline bool Intersects(const Rect& a, const Rect& b) { return !Intersection(a, b).IsEmpty(); }

inline Rect Offset(const Rect& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

inline Rect Deflate(const Rect& r, const Rect& margins) {
    return {r.left + margins.left, r.top + margins.top, r.right - margins.right, r.bottom - margins.bottom};
}

// value × percent ÷ 100, rounded half away from zero: sizes written for 96 dpi brought to the
// display's scale.
inline int ScaleValue(int value, int percent) {
    const std::int64_t product = static_cast<std::int64_t>(value) * percent;
    const std::int64_t rounded = product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
    return static_cast<int>(rounded);
}

// The inverse: a screen size brought back to 96 dpi.
inline int UnscaleValue(int value, int percent) {
    if (percent <= 0) return value;
    const std::int64_t product = static_cast<std::int64_t>(value) * 100;
    const std::int64_t half = percent / 2;
    const std::int64_t rounded = product >= 0 ? (product + half) / percent : -((-product + half) / percent);
    return static_cast<int>(rounded);
}

inline Rect ScaleRect(const Rect& r, int percent) {
    return {ScaleValue(r.left, percent), ScaleValue(r.top, percent), ScaleValue(r.right, percent),
            ScaleValue(r.bottom, percent)};
}

inline Rect UnscaleRect(const Rect& r, int percent) {
    return {UnscaleValue(r.left, percent), UnscaleValue(r.top, percent), UnscaleValue(r.right, percent),
            UnscaleValue(r.bottom, percent)};
}

}  // namespace SkinUI
