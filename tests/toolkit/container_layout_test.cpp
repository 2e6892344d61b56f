/*
 * Tests the functions that place a container's children: LayoutBox for rows and columns,
 * LayoutStack for plain containers, LayoutTab for tab containers, and FloatingChildRect for
 * floating children. FakeItem stands in for a control: it reports its scaled fixed size as its
 * desired size and records the last rect it was given and how many times it was placed. Children
 * owns the fakes and hands the layout functions a span of base pointers in the order they were
 * added. The scaled tests run at 100 and 200 percent, and build their expectations with the same
 * ScaleValue and ScaleRect.
 */
#include "toolkit/layout/container_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace SkinUI {
namespace {

// A child with the default size rule: it asks for its fixed size.
class FakeItem : public LayoutItem {
public:
    FakeItem(ControlGeometry geometry, int scale) : geometry_(geometry), scale_(scale) {}
    bool IsVisible() const override { return visible; }
    bool IsFloat() const override { return geometry_.isFloat; }
    ControlGeometry GetScaledGeometry() const override { return ScaledGeometry(geometry_, scale_); }
    // Ignores the space offered. A fixed size of 0 is what the layouts below treat as a child that
    // takes a share of what is left.
    Size DesiredSize(Size) override {
        const ControlGeometry g = GetScaledGeometry();
        return {g.fixedWidth, g.fixedHeight};
    }
    void PlaceControl(const Rect& rect, bool) override {
        placed = rect;
        ++placements;
    }

    bool visible = true;
    // Starts at -1 on every side so that a child never placed is easy to tell apart. placements
    // counts the calls, which shows whether a child was skipped.
    Rect placed{-1, -1, -1, -1};
    int placements = 0;

private:
    ControlGeometry geometry_;
    int scale_;
};

ControlGeometry Fixed(int width, int height) {
    ControlGeometry g;
    g.fixedWidth = width;
    g.fixedHeight = height;
    return g;
}

class Children {
public:
    explicit Children(int scale) : scale_(scale) {}
    // The reference returned stays valid when more are added, because each FakeItem sits in its
    // own heap allocation and only the unique_ptr moves as the vector grows.
    FakeItem& Add(ControlGeometry g) {
        owned_.push_back(std::make_unique<FakeItem>(g, scale_));
        items_.push_back(owned_.back().get());
        return *owned_.back();
    }
    std::span<LayoutItem* const> Span() const { return items_; }

private:
    int scale_;
    std::vector<std::unique_ptr<FakeItem>> owned_;
    std::vector<LayoutItem*> items_;
};

class ScaledLayoutTest : public ::testing::TestWithParam<int> {
protected:
    int S(int v) const { return ScaleValue(v, GetParam()); }
    Rect S(Rect r) const { return ScaleRect(r, GetParam()); }
};

TEST_P(ScaledLayoutTest, RowSharesWhatFixedChildrenLeave) {
    Children children(GetParam());
    FakeItem& first = children.Add(Fixed(0, 0));
    FakeItem& middle = children.Add(Fixed(100, 0));
    FakeItem& last = children.Add(Fixed(0, 0));
    const Rect row = S(Rect{0, 0, 300, 50});
    LayoutBox({Orientation::Horizontal, row, row, S(10), CrossAlign::Start}, children.Span());
    // The 300-wide row loses 100 to the middle child and 20 to two gaps of 10. The remaining 180
    // is split 90 each: 0-90, then 100-200, then 210-300.
    EXPECT_EQ(first.placed, S(Rect{0, 0, 90, 50}));
    EXPECT_EQ(middle.placed, S(Rect{100, 0, 200, 50}));
    EXPECT_EQ(last.placed, S(Rect{210, 0, 300, 50}));
}

TEST_P(ScaledLayoutTest, ColumnIsTheSameRuleAcross) {
    Children children(GetParam());
    FakeItem& top = children.Add(Fixed(0, 0));
    FakeItem& fixed = children.Add(Fixed(50, 100));
    FakeItem& bottom = children.Add(Fixed(0, 0));
    const Rect column = S(Rect{20, 30, 220, 330});
    LayoutBox({Orientation::Vertical, column, column, S(10), CrossAlign::Center}, children.Span());
    // The same arithmetic down the 300-high column gives 30-120, 130-230 and 240-330. The fixed
    // width of 50 is centred in 200: 20 + 75 = 95, ending at 145.
    EXPECT_EQ(top.placed, S(Rect{20, 30, 220, 120}));
    EXPECT_EQ(fixed.placed, S(Rect{95, 130, 145, 230})) << "childalign center puts a fixed width in the middle";
    EXPECT_EQ(bottom.placed, S(Rect{20, 240, 220, 330}));
}

TEST_P(ScaledLayoutTest, FloatAlignCenterBottom) {
    ControlGeometry g = Fixed(100, 50);
    g.isFloat = true;
    g.floatAlign = kFloatAlignCenter | kFloatAlignBottom;
    // In a 400 by 300 parent: x = (400 - 100) / 2 = 150 and y = 300 - 50 = 250.
    EXPECT_EQ(FloatingChildRect(ScaledGeometry(g, GetParam()), S(Rect{0, 0, 400, 300})), S(Rect{150, 250, 250, 300}));
}

TEST_P(ScaledLayoutTest, FloatWithoutFlagsSitsAtItsPos) {
    ControlGeometry g;
    ApplyGeometryAttribute(g, L"pos", L"10,20,110,60");
    g.isFloat = true;
    // The pos is measured from the parent's top-left: 5 + 10 and 5 + 20 give 15,25. With
    // fractions, each fraction of the parent's size is added to its edge: 0.5 × 400 + 10 = 210,
    // 0.5 × 300 + 20 = 170, and so on to 310,210.
    EXPECT_EQ(FloatingChildRect(ScaledGeometry(g, GetParam()), S(Rect{5, 5, 405, 305})), S(Rect{15, 25, 115, 65}));
    g.floatFractions = {0.5, 0.5, 0.5, 0.5};
    EXPECT_EQ(FloatingChildRect(ScaledGeometry(g, GetParam()), S(Rect{0, 0, 400, 300})), S(Rect{210, 170, 310, 210}));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledLayoutTest, ::testing::Values(100, 200));

TEST(ContainerLayoutTest, RowOverflowGivesAdjustableChildNothing) {
    Children children(100);
    children.Add(Fixed(80, 0));
    FakeItem& adjustable = children.Add(Fixed(0, 0));
    FakeItem& last = children.Add(Fixed(80, 0));
    LayoutBox({Orientation::Horizontal, {0, 0, 100, 20}, {0, 0, 100, 20}, 0, CrossAlign::Start}, children.Span());
    // The two fixed children need 160 of the 100 available. The adjustable child gets zero width
    // at x 80, and the next child starts there.
    EXPECT_EQ(adjustable.placed, (Rect{80, 0, 80, 20}));
    EXPECT_EQ(last.placed, (Rect{80, 0, 160, 20})) << "fixed children overflow the right edge";
}

TEST(ContainerLayoutTest, RowPaddingMinimumAndVerticalAlignment) {
    Children children(100);
    ControlGeometry padded = Fixed(40, 20);
    padded.padding = {5, 0, 5, 3};
    FakeItem& a = children.Add(padded);
    ControlGeometry small = Fixed(0, 10);
    small.minWidth = 500;
    small.maxWidth = 30;  // the maximum wins over the minimum
    FakeItem& b = children.Add(small);
    FakeItem& hidden = children.Add(Fixed(0, 0));
    hidden.visible = false;
    LayoutBox({Orientation::Horizontal, {0, 0, 200, 50}, {0, 0, 200, 50}, 0, CrossAlign::End}, children.Span());
    // a: left padding 5 puts it at 5-45. With End alignment and bottom padding 3, it ends at 50 -
    // 3 = 47 and starts 20 higher at 27. Its right padding moves b to 50, where the cap of 30
    // gives 50-80, and its height of 10 sits at 40-50.
    EXPECT_EQ(a.placed, (Rect{5, 27, 45, 47}));
    EXPECT_EQ(b.placed, (Rect{50, 40, 80, 50}));
    EXPECT_EQ(hidden.placements, 0);
}

TEST(ContainerLayoutTest, FloatingChildInFlowIsPlacedApart) {
    Children children(100);
    ControlGeometry floating = Fixed(10, 10);
    floating.isFloat = true;
    FakeItem& f = children.Add(floating);
    FakeItem& flow = children.Add(Fixed(0, 0));
    // The first rect is used for floating children and the second for the flow. The floating child
    // sits at 100,100 at its 10 by 10 size, while the flow child fills 110-200.
    LayoutBox({Orientation::Horizontal, {100, 100, 200, 150}, {110, 100, 200, 150}, 0, CrossAlign::Start},
              children.Span());
    EXPECT_EQ(f.placed, (Rect{100, 100, 110, 110}));
    EXPECT_EQ(flow.placed, (Rect{110, 100, 200, 150}));
}

TEST(ContainerLayoutTest, PlainContainerStacksAtFullSize) {
    Children children(100);
    FakeItem& narrow = children.Add(Fixed(50, 0));
    ControlGeometry limited;
    limited.maxHeight = 30;
    FakeItem& short_ = children.Add(limited);
    // Every child gets the whole inner rect from its top-left. Only maxHeight trims it, here to 10
    // + 30 = 40.
    LayoutStack({0, 0, 300, 200}, {10, 10, 290, 190}, children.Span());
    EXPECT_EQ(narrow.placed, (Rect{10, 10, 290, 190})) << "width 50 is not applied in a plain container";
    EXPECT_EQ(short_.placed, (Rect{10, 10, 290, 40}));
}

TEST(ContainerLayoutTest, TabPlacesOnlyTheSelectedChild) {
    Children children(100);
    FakeItem& first = children.Add(Fixed(0, 0));
    ControlGeometry padded = Fixed(100, 0);
    padded.padding = {5, 5, 5, 5};
    FakeItem& second = children.Add(padded);
    LayoutTab({0, 0, 300, 200}, {0, 0, 300, 200}, children.Span(), 1);
    EXPECT_EQ(first.placements, 0);
    // The selected child is inset by its padding of 5 on each side. Its fixed width of 100 is
    // applied from the left, giving 5-105, and its height stretches to 195.
    EXPECT_EQ(second.placed, (Rect{5, 5, 105, 195}));
    LayoutTab({0, 0, 300, 200}, {0, 0, 300, 200}, children.Span(), 0);
    EXPECT_EQ(first.placed, (Rect{0, 0, 300, 200}));
    LayoutTab({0, 0, 300, 200}, {0, 0, 300, 200}, children.Span(), 2);
    EXPECT_EQ(first.placements + second.placements, 2) << "an index past the children places nothing";
}

}  // namespace
}  // namespace SkinUI
