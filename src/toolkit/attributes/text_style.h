#pragma once

#include <string_view>

namespace SkinUI {

// How a label lays out its text. The bit values are those of the platform's text-drawing flags,
// so the drawing surface passes them on unchanged.
enum TextStyle : unsigned {
    kTextLeft = 0x0,
    kTextCenter = 0x1,
    kTextRight = 0x2,
    kTextVCenter = 0x4,
    kTextBottom = 0x8,
    kTextWordBreak = 0x10,
    kTextSingleLine = 0x20,
    kTextNoPrefix = 0x800,
    kTextEditControl = 0x2000,
    kTextEndEllipsis = 0x8000,
};

inline constexpr unsigned kLabelDefaultTextStyle = kTextVCenter | kTextSingleLine;
inline constexpr unsigned kProgressDefaultTextStyle = kTextCenter | kTextSingleLine;

// Applies "align", "valign", "endellipsis", "wordbreak" or "noprefix" to `style`; false when the
// name is none of them.
bool ApplyTextStyleAttribute(unsigned& style, std::wstring_view name, std::wstring_view value);

}  // namespace SkinUI
