/*
 * Turns a control's and a container's geometry attributes, given as name and value text, into
 * ControlGeometry and ContainerGeometry fields, and scales a control's geometry for display. Each
 * Apply function handles only its own names and answers NotMine for the rest, so a caller can
 * offer one attribute to each in turn. A known name whose value cannot be used still counts as
 * Applied. Values are kept at 100 % scale, and ScaledGeometry makes the scaled copy that layout
 * uses.
 */
#include "toolkit/layout/control_geometry.h"

#include "toolkit/attributes/attribute_values.h"

namespace SkinUI {

// Every length goes through ScaleValue, the default maxima included: at 150 %, 9999 becomes 14999,
// and a fixed width of 0 stays 0, so "not fixed" survives. isFloat, floatFractions and floatAlign
// are fractions and flags, so they are copied unchanged.
ControlGeometry ScaledGeometry(const ControlGeometry& geometry, int scalePercent) {
    ControlGeometry scaled = geometry;
    scaled.padding = ScaleRect(geometry.padding, scalePercent);
    scaled.fixedPosition = {ScaleValue(geometry.fixedPosition.x, scalePercent),
                            ScaleValue(geometry.fixedPosition.y, scalePercent)};
    scaled.fixedWidth = ScaleValue(geometry.fixedWidth, scalePercent);
    scaled.fixedHeight = ScaleValue(geometry.fixedHeight, scalePercent);
    scaled.minWidth = ScaleValue(geometry.minWidth, scalePercent);
    scaled.minHeight = ScaleValue(geometry.minHeight, scalePercent);
    scaled.maxWidth = ScaleValue(geometry.maxWidth, scalePercent);
    scaled.maxHeight = ScaleValue(geometry.maxHeight, scalePercent);
    return scaled;
}

// Words are split at each comma or blank, and they compare case-sensitively. An empty word from
// two separators in a row, like any unknown word, changes nothing. Each word clears the other bits
// of its own axis, so the last word for an axis wins: from 0, "center,bottom" gives 1|8 = 9, and a
// following "left" leaves 8.
unsigned ApplyFloatAlignWords(unsigned flags, std::wstring_view words) {
    std::size_t pos = 0;
    while (pos < words.size()) {
        const std::size_t end = words.find_first_of(L", ", pos);
        const std::wstring_view word = words.substr(pos, end == std::wstring_view::npos ? std::wstring_view::npos : end - pos);
        if (word == L"null") {
            flags = 0;
        } else if (word == L"left") {
            flags &= ~(kFloatAlignCenter | kFloatAlignRight);
        } else if (word == L"center") {
            flags = (flags & ~kFloatAlignRight) | kFloatAlignCenter;
        } else if (word == L"right") {
            flags = (flags & ~kFloatAlignCenter) | kFloatAlignRight;
        } else if (word == L"top") {
            flags &= ~(kFloatAlignVCenter | kFloatAlignBottom);
        } else if (word == L"vcenter") {
            flags = (flags & ~kFloatAlignBottom) | kFloatAlignVCenter;
        } else if (word == L"bottom") {
            flags = (flags & ~kFloatAlignVCenter) | kFloatAlignBottom;
        }
        if (end == std::wstring_view::npos) break;
        pos = end + 1;
    }
    return flags;
}

AttributeMatch ApplyGeometryAttribute(ControlGeometry& geometry, std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"pos")) {
        if (const std::optional<Rect> pos = TryParseQuad(value)) {
            // A negative left or top makes right or bottom the position. For "10,20,110,50" the
            // position is (10,20), the width 100 and the height 30. A negative difference keeps
            // the old fixed size.
            geometry.fixedPosition = {pos->left >= 0 ? pos->left : pos->right, pos->top >= 0 ? pos->top : pos->bottom};
            if (pos->right - pos->left >= 0) geometry.fixedWidth = pos->right - pos->left;
            if (pos->bottom - pos->top >= 0) geometry.fixedHeight = pos->bottom - pos->top;
        }
    } else if (EqualsNoCase(name, L"padding")) {
        if (const std::optional<Rect> padding = TryParseQuad(value)) geometry.padding = *padding;
    } else if (EqualsNoCase(name, L"width")) {
        AssignNonNegative(geometry.fixedWidth, value);
    } else if (EqualsNoCase(name, L"height")) {
        AssignNonNegative(geometry.fixedHeight, value);
    } else if (EqualsNoCase(name, L"minwidth")) {
        AssignNonNegative(geometry.minWidth, value);
    } else if (EqualsNoCase(name, L"minheight")) {
        AssignNonNegative(geometry.minHeight, value);
    } else if (EqualsNoCase(name, L"maxwidth")) {
        AssignNonNegative(geometry.maxWidth, value);
    } else if (EqualsNoCase(name, L"maxheight")) {
        AssignNonNegative(geometry.maxHeight, value);
    } else if (EqualsNoCase(name, L"float")) {
        // Without a comma the value is a boolean, and anything but "true" in any case turns
        // floating off. With a comma the value must parse as fractions, or neither field changes.
        if (value.find(L',') == std::wstring_view::npos) {
            geometry.isFloat = EqualsNoCase(value, L"true");
        } else if (const auto fractions = TryParseFractions(value)) {
            geometry.floatFractions = *fractions;
            geometry.isFloat = true;
        }
    } else if (EqualsNoCase(name, L"floatalign")) {
        // The words build on the current flags, so several floatalign attributes add up.
        geometry.floatAlign = ApplyFloatAlignWords(geometry.floatAlign, value);
    } else {
        return AttributeMatch::NotMine;
    }
    return AttributeMatch::Applied;
}

AttributeMatch ApplyContainerAttribute(ContainerGeometry& geometry, std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"inset")) {
        if (const std::optional<Rect> inset = TryParseQuad(value)) geometry.inset = *inset;
    } else if (EqualsNoCase(name, L"childpadding")) {
        if (const std::optional<int> padding = TryParseInt(value)) geometry.childPadding = *padding;
    } else if (name == L"childalign") {
        if (value == L"left") geometry.childAlign = CrossAlign::Start;
        if (value == L"center") geometry.childAlign = CrossAlign::Center;
        if (value == L"right") geometry.childAlign = CrossAlign::End;
    } else if (name == L"childvalign") {
        if (value == L"top") geometry.childVAlign = CrossAlign::Start;
        if (value == L"vcenter") geometry.childVAlign = CrossAlign::Center;
        if (value == L"bottom") geometry.childVAlign = CrossAlign::End;
    } else {
        return AttributeMatch::NotMine;
    }
    return AttributeMatch::Applied;
}

}  // namespace SkinUI
