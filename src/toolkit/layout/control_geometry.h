#pragma once

#include <array>
#include <string_view>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

// Float alignment bits: centre or right horizontally, centre or bottom vertically (none: left, top).
enum FloatAlign : unsigned {
    kFloatAlignCenter = 1,
    kFloatAlignRight = 2,
    kFloatAlignVCenter = 4,
    kFloatAlignBottom = 8,
};

// Where a container puts its children across its flow.
enum class CrossAlign { Start, Center, End };

inline constexpr int kDefaultMaxExtent = 9999;

// A control's geometry attributes as written, at 100 % scale. A fixed width or height of 0 means
// "not fixed".
struct ControlGeometry {
    Rect padding;
    Point fixedPosition;
    int fixedWidth = 0;
    int fixedHeight = 0;
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = kDefaultMaxExtent;
    int maxHeight = kDefaultMaxExtent;
    bool isFloat = false;
    std::array<double, 4> floatFractions{};
    unsigned floatAlign = 0;
};

// The same values brought to the window's scale: what layout works with.
ControlGeometry ScaledGeometry(const ControlGeometry& geometry, int scalePercent);

// A container's own layout attributes, at 100 % scale.
struct ContainerGeometry {
    Rect inset;
    int childPadding = 0;
    CrossAlign childAlign = CrossAlign::Start;   // across a column: left, centre, right
    CrossAlign childVAlign = CrossAlign::Start;  // across a row: top, centre, bottom
};

// What applying an attribute did: it was not a geometry attribute, it was one (whether or not
// its value was usable).
enum class AttributeMatch { NotMine, Applied };

// Applies one of "pos", "padding", "width", "height", "minwidth", "minheight", "maxwidth",
// "maxheight", "float", "floatalign". Unusable values leave the geometry unchanged.
AttributeMatch ApplyGeometryAttribute(ControlGeometry& geometry, std::wstring_view name, std::wstring_view value);

// Applies one of "inset", "childpadding", "childalign", "childvalign". The last two compare
// their names and values exactly.
AttributeMatch ApplyContainerAttribute(ContainerGeometry& geometry, std::wstring_view name, std::wstring_view value);

// Applies the words of a "floatalign" value (separated by commas or blanks) to `flags` in order.
unsigned ApplyFloatAlignWords(unsigned flags, std::wstring_view words);

}  // namespace SkinUI
