/*
 * Places a container's children: a box layout along one axis, a stack, a single tab page, and
 * floating children placed against the container. The box layout makes two passes over the same
 * flowing children. MeasureFixedChildren asks each child for its desired length, adds up what the
 * fixed children and the gaps need, and works out the share for children that ask for zero.
 * PlaceFlowingChildren then asks again with the room still left and places each child in turn.
 * Both passes are written through Axis, so rows and columns share one code path.
 */
#include "toolkit/layout/container_layout.h"

#include <algorithm>
#include <vector>

namespace SkinUI {
namespace {

int Clamp(int value, int minimum, int maximum) {
    // The minimum first, then the maximum: a maximum below the minimum wins.
    return std::min(std::max(value, minimum), maximum);
}

// The box layout's view of one orientation: "main" runs along the flow, "cross" across it.
// Everything below is written once in these terms.
struct Axis {
    bool horizontal;

    int Main(Size s) const { return horizontal ? s.cx : s.cy; }
    int Cross(Size s) const { return horizontal ? s.cy : s.cx; }
    Size MakeSize(int main, int cross) const { return horizontal ? Size{main, cross} : Size{cross, main}; }

    int MainStart(const Rect& r) const { return horizontal ? r.left : r.top; }
    int MainEnd(const Rect& r) const { return horizontal ? r.right : r.bottom; }
    int CrossStart(const Rect& r) const { return horizontal ? r.top : r.left; }
    int CrossEnd(const Rect& r) const { return horizontal ? r.bottom : r.right; }
    Rect MakeRect(int mainStart, int crossStart, int mainEnd, int crossEnd) const {
        return horizontal ? Rect{mainStart, crossStart, mainEnd, crossEnd} : Rect{crossStart, mainStart, crossEnd, mainEnd};
    }

    int FixedMain(const ControlGeometry& g) const { return horizontal ? g.fixedWidth : g.fixedHeight; }
    int FixedCross(const ControlGeometry& g) const { return horizontal ? g.fixedHeight : g.fixedWidth; }
    int MinMain(const ControlGeometry& g) const { return horizontal ? g.minWidth : g.minHeight; }
    int MinCross(const ControlGeometry& g) const { return horizontal ? g.minHeight : g.minWidth; }
    int MaxMain(const ControlGeometry& g) const { return horizontal ? g.maxWidth : g.maxHeight; }
    int MaxCross(const ControlGeometry& g) const { return horizontal ? g.maxHeight : g.maxWidth; }
    int PadBefore(const ControlGeometry& g) const { return MainStart(g.padding); }
    int PadAfter(const ControlGeometry& g) const { return MainEnd(g.padding); }
    int CrossPadBefore(const ControlGeometry& g) const { return CrossStart(g.padding); }
    int CrossPadAfter(const ControlGeometry& g) const { return CrossEnd(g.padding); }
};

// The room a child may ask for: what is available, cut to its fixed size (or its maximum when
// it has none).
Size LimitedAvailable(const Axis& axis, const ControlGeometry& g, int main, int cross) {
    // A fixed size of 1 or more replaces the maximum as the cap. For example, fixedWidth 40,
    // maxWidth 200 and room 300 give 40.
    const int limitMain = axis.FixedMain(g) >= 1 ? axis.FixedMain(g) : axis.MaxMain(g);
    const int limitCross = axis.FixedCross(g) >= 1 ? axis.FixedCross(g) : axis.MaxCross(g);
    return axis.MakeSize(std::min(main, limitMain), std::min(cross, limitCross));
}

// The geometry is copied once from GetScaledGeometry, so both passes read the same values.
struct FlowChild {
    LayoutItem* item;
    ControlGeometry geometry;
};

// What the first pass learns: the length the fixed children and the gaps take, how many
// children share the rest, and the share each gets.
struct FixedMeasure {
    int flowingCount = 0;
    int adjustableCount = 0;
    int fixedTotal = 0;
    int share = 0;
};

FixedMeasure MeasureFixedChildren(const Axis& axis, Size available, int childPadding, std::span<const FlowChild> flow) {
    FixedMeasure measure;
    for (const FlowChild& child : flow) {
        const ControlGeometry& g = child.geometry;
        ++measure.flowingCount;
        const int cross = axis.Cross(available) - axis.CrossPadBefore(g) - axis.CrossPadAfter(g);
        // In this first pass each child is offered the whole main length, less only its fixed or
        // maximum cap.
        const Size desired = child.item->DesiredSize(LimitedAvailable(axis, g, axis.Main(available), cross));
        int main = axis.Main(desired);
        // A desired length of 0 marks a child that takes a share. Only its padding is added to
        // fixedTotal.
        if (main == 0) {
            ++measure.adjustableCount;
        } else {
            main = Clamp(main, axis.MinMain(g), axis.MaxMain(g));
        }
        measure.fixedTotal += main + axis.PadBefore(g) + axis.PadAfter(g);
    }
    // n flowing children have n-1 gaps between them.
    if (measure.flowingCount > 0) measure.fixedTotal += (measure.flowingCount - 1) * childPadding;
    if (measure.adjustableCount > 0) {
        // Integer division drops the remainder, and a negative result becomes 0. For example, 300
        // available, 110 fixed and 3 sharing children give 63 each.
        measure.share = std::max(0, (axis.Main(available) - measure.fixedTotal) / measure.adjustableCount);
    }
    return measure;
}

// The cross size is the child's maximum if set, otherwise the room less its cross padding. That is
// capped by the limited room and then raised to the minimum, so the minimum wins. For example, no
// maximum, room 50 and padding 5+5 give 40; a limit of 30 makes it 30; a minimum of 35 makes it
// 35.
int CrossExtent(const Axis& axis, const ControlGeometry& g, int availableCross, int limitedCross) {
    int cross = axis.MaxCross(g);
    if (cross == 0) cross = availableCross - axis.CrossPadBefore(g) - axis.CrossPadAfter(g);
    if (cross < 0) cross = 0;
    cross = std::min(cross, limitedCross);
    return std::max(cross, axis.MinCross(g));
}

// The second pass: walks the flow once more, giving each child its length and its place.
void PlaceFlowingChildren(const Axis& axis, const BoxLayoutSettings& settings, Size available,
                          const FixedMeasure& measure, std::span<const FlowChild> flow) {
    const Rect& rc = settings.content;
    // remaining is the main length not yet used, and position is where the next child starts.
    int remaining = axis.Main(available);
    int position = axis.MainStart(rc);
    // fixedLeft is the fixed length still owed to this child and the ones after it, so a sharing
    // child never takes their room.
    int fixedLeft = measure.fixedTotal;
    int placed = 0;
    int adjustablePlaced = 0;
    for (const FlowChild& child : flow) {
        const ControlGeometry& g = child.geometry;
        ++placed;
        remaining -= axis.PadBefore(g);
        const int crossRoom = axis.Cross(available) - axis.CrossPadBefore(g) - axis.CrossPadAfter(g);
        const Size limited = LimitedAvailable(axis, g, remaining, crossRoom);
        fixedLeft -= axis.PadBefore(g) + axis.PadAfter(g);
        if (placed > 1) fixedLeft -= settings.childPadding;

        // The child is asked again with only the room left, and this answer decides whether it is
        // fixed or shared.
        int main = axis.Main(child.item->DesiredSize(limited));
        if (main != 0) {
            main = Clamp(main, axis.MinMain(g), axis.MaxMain(g));
            fixedLeft -= main;
        } else {
            ++adjustablePlaced;
            main = measure.share;
            // The last sharing child takes what is left, so rounding never leaves a gap.
            if (adjustablePlaced == measure.adjustableCount) {
                main = std::max(0, remaining - axis.PadAfter(g) - fixedLeft);
            }
            // The clamp can still make a sharing child shorter or longer than its share.
            main = Clamp(main, axis.MinMain(g), axis.MaxMain(g));
        }

        const int cross = CrossExtent(axis, g, axis.Cross(available), axis.Cross(limited));
        int crossStart;
        switch (settings.crossAlign) {
            case CrossAlign::Center: {
                // Centring ignores cross padding. For example, content 0..40 and cross 20 give a
                // start of 10.
                const int middle = (axis.CrossStart(rc) + axis.CrossEnd(rc)) / 2;
                crossStart = middle - cross / 2;
                break;
            }
            case CrossAlign::End:
                crossStart = axis.CrossEnd(rc) - axis.CrossPadAfter(g) - cross;
                break;
            case CrossAlign::Start:
            default:
                crossStart = axis.CrossStart(rc) + axis.CrossPadBefore(g);
                break;
        }
        const int mainStart = position + axis.PadBefore(g);
        child.item->PlaceControl(axis.MakeRect(mainStart, crossStart, mainStart + main, crossStart + cross), false);

        position += main + settings.childPadding + axis.PadBefore(g) + axis.PadAfter(g);
        remaining -= main + settings.childPadding + axis.PadAfter(g);
    }
}

}  // namespace

void LayoutBox(const BoxLayoutSettings& settings, std::span<LayoutItem* const> children) {
    const Axis axis{settings.orientation == Orientation::Horizontal};
    std::vector<FlowChild> flow;
    for (LayoutItem* child : children) {
        // Invisible children take no room, and floating children are placed at once and kept out
        // of the flow.
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            PlaceFloatingChild(*child, settings.container);
            continue;
        }
        flow.push_back({child, child->GetScaledGeometry()});
    }
    // With no flowing children, neither pass runs.
    if (flow.empty()) return;
    const Size available{settings.content.Width(), settings.content.Height()};
    const FixedMeasure measure = MeasureFixedChildren(axis, available, settings.childPadding, flow);
    PlaceFlowingChildren(axis, settings, available, measure, flow);
}

void LayoutStack(const Rect& container, const Rect& content, std::span<LayoutItem* const> children) {
    for (LayoutItem* child : children) {
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            PlaceFloatingChild(*child, container);
            continue;
        }
        const ControlGeometry g = child->GetScaledGeometry();
        // The content size is used whatever the child's desired size, then clamped to its minimum
        // and maximum.
        const int width = Clamp(content.Width(), g.minWidth, g.maxWidth);
        const int height = Clamp(content.Height(), g.minHeight, g.maxHeight);
        child->PlaceControl({content.left, content.top, content.left + width, content.top + height}, false);
    }
}

// Floating children are placed whatever the selection, and PlaceFloatingChild checks visibility
// itself. Floating children are also counted by i, so selected indexes all the children.
void LayoutTab(const Rect& container, const Rect& content, std::span<LayoutItem* const> children, int selected) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        LayoutItem& child = *children[i];
        if (child.IsFloat()) {
            PlaceFloatingChild(child, container);
            continue;
        }
        if (static_cast<int>(i) != selected) continue;
        const ControlGeometry g = child.GetScaledGeometry();
        const Rect room = Deflate(content, g.padding);
        Size size = child.DesiredSize({room.Width(), room.Height()});
        // A desired size of 0 on an axis means the child fills the room on that axis.
        if (size.cx == 0) size.cx = std::max(0, room.Width());
        if (size.cy == 0) size.cy = std::max(0, room.Height());
        size.cx = Clamp(size.cx, g.minWidth, g.maxWidth);
        size.cy = Clamp(size.cy, g.minHeight, g.maxHeight);
        child.PlaceControl({room.left, room.top, room.left + size.cx, room.top + size.cy}, true);
    }
}

Rect FloatingChildRect(const ControlGeometry& g, const Rect& container) {
    const int parentWidth = container.Width();
    const int parentHeight = container.Height();
    const int w = g.fixedWidth;
    const int h = g.fixedHeight;
    // Alignment flags win over fractions. Centre wins over right, and vertical centre wins over
    // bottom; an axis with neither flag uses fixedPosition. For example, parent width 200, w 50
    // and centre give x 75.
    if (g.floatAlign != 0) {
        int x = g.fixedPosition.x;
        if (g.floatAlign & kFloatAlignCenter) {
            x = (parentWidth - w) / 2;
        } else if (g.floatAlign & kFloatAlignRight) {
            x = parentWidth - w;
        }
        int y = g.fixedPosition.y;
        if (g.floatAlign & kFloatAlignVCenter) {
            y = (parentHeight - h) / 2;
        } else if (g.floatAlign & kFloatAlignBottom) {
            y = parentHeight - h;
        }
        return Offset({x, y, x + w, y + h}, container.left, container.top);
    }
    // Truncated toward zero; kept inside 32 bits whatever the fraction.
    const auto share = [](int length, double fraction) {
        return static_cast<int>(std::clamp(length * fraction, -1e9, 1e9));
    };
    const auto& f = g.floatFractions;
    // Each edge is its fraction of the parent plus the position, and the right and bottom edges
    // also add the fixed size. For example, width 200, f[0] and f[2] of 0.5, pos.x 10 and w 40
    // give 110..150.
    return {share(parentWidth, f[0]) + g.fixedPosition.x + container.left,
            share(parentHeight, f[1]) + g.fixedPosition.y + container.top,
            share(parentWidth, f[2]) + g.fixedPosition.x + w + container.left,
            share(parentHeight, f[3]) + g.fixedPosition.y + h + container.top};
}

void PlaceFloatingChild(LayoutItem& child, const Rect& container) {
    // Lets callers pass any child; only visible floating ones are placed.
    if (!child.IsVisible() || !child.IsFloat()) return;
    child.PlaceControl(FloatingChildRect(child.GetScaledGeometry(), container), false);
}

}  // namespace SkinUI
