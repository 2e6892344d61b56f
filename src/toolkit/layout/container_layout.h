#pragma once

#include <span>

#include "toolkit/layout/layout_item.h"

namespace SkinUI {

enum class Orientation { Horizontal, Vertical };

// A row or a column: the children flow along `orientation` inside `content`, fixed sizes first,
// the rest of the length shared by the children that ask for none, with `childPadding` between
// neighbours and `crossAlign` placing each child across the flow. Floating children are placed
// by FloatingChildRect against `container`.
struct BoxLayoutSettings {
    Orientation orientation = Orientation::Horizontal;
    Rect container;
    Rect content;
    int childPadding = 0;
    CrossAlign crossAlign = CrossAlign::Start;
};
void LayoutBox(const BoxLayoutSettings& settings, std::span<LayoutItem* const> children);

// A plain container: every flowing child gets the whole content rectangle, clamped to its own
// minimum and maximum, all stacked on the same corner.
void LayoutStack(const Rect& container, const Rect& content, std::span<LayoutItem* const> children);

// A tab layout: only the selected child is placed (an index outside the children places none).
void LayoutTab(const Rect& container, const Rect& content, std::span<LayoutItem* const> children, int selected);

// Where a floating child goes inside its container's rectangle: by its alignment flags when it
// has any, otherwise by its fractions of the container's size plus its "pos".
Rect FloatingChildRect(const ControlGeometry& scaledGeometry, const Rect& container);

// Places the child if it is visible and floating.
void PlaceFloatingChild(LayoutItem& child, const Rect& container);

}  // namespace SkinUI
