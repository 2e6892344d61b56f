/*
 * Feeds literal strings to the attribute parsers and compares what comes back: integers,
 * four-number rectangles, colours, attribute lists, geometry, container alignment, scaling and
 * text-style bits. The geometry cases start from a ControlGeometry with a preset fixed size, so a
 * refused value shows up as that preset surviving. The text-style test passes one style word
 * through several calls to show that each attribute changes only its own bits.
 */
#include "toolkit/attributes/attribute_values.h"

#include <gtest/gtest.h>

#include "toolkit/attributes/text_style.h"
#include "toolkit/layout/control_geometry.h"

namespace SkinUI {
namespace {

// In "x,2,3,4" only 2 and 3 land, in the third and fourth slots, and 4 is never read. A single
// number beyond int range makes the whole quad nullopt.
TEST(AttributeValuesTest, QuadReadsNumbersWithOneSeparatorEach) {
    EXPECT_EQ(TryParseQuad(L"10,20,110,60"), (Rect{10, 20, 110, 60}));
    EXPECT_EQ(TryParseQuad(L"-5, 7,8,9"), (Rect{-5, 7, 8, 9}));
    EXPECT_EQ(TryParseQuad(L"1,2"), (Rect{1, 2, 0, 0})) << "missing numbers read as 0, nothing past the end";
    EXPECT_EQ(TryParseQuad(L"x,2,3,4"), (Rect{0, 0, 2, 3})) << "a non-number reads as 0 and eats one separator";
    EXPECT_EQ(TryParseQuad(L"1,2,99999999999999999999,4"), std::nullopt);
    EXPECT_EQ(TryParseInt(L"1000001"), std::nullopt);
    EXPECT_EQ(TryParseInt(L"-1000000"), -1000000);
}

TEST(AttributeValuesTest, ColourIsHexWithOptionalHash) {
    EXPECT_EQ(TryParseColor(L"#FF0000FF"), 0xFF0000FFu);
    EXPECT_EQ(TryParseColor(L"ff00ff00"), 0xFF00FF00u);
    // Hex digits are read up to the first other character, so "#123xyz" keeps 0x123. The hash is
    // optional and letters may be either case.
    EXPECT_EQ(TryParseColor(L"#123xyz"), 0x123u);
    EXPECT_EQ(TryParseColor(L"#1FFFFFFFF"), std::nullopt) << "more than 32 bits is refused, not wrapped";
}

TEST(AttributeValuesTest, AttributeListStopsAtFirstMalformedPair) {
    // Entity-quoted values are decoded, so textcolor loses its &quot; marks. The single-quoted
    // bad='x' stops parsing, which also drops later="y".
    const auto pairs = ParseAttributeList(L"textcolor=&quot;#FF0000FF&quot; font=\"1\" bad='x' later=\"y\"");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], (AttributePair{L"textcolor", L"#FF0000FF"}));
    EXPECT_EQ(pairs[1], (AttributePair{L"font", L"1"}));
    EXPECT_TRUE(ParseAttributeList(L"a=\"unclosed").empty());
    EXPECT_EQ(ParseAttributeList(L"a=\"1\"b=\"2\"").size(), 1u) << "pairs need a blank between them";
}

struct GeometryCase {
    const wchar_t* name;
    const wchar_t* value;
    Point position;
    int width;
    int height;
};

class PosAttributeTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PosAttributeTest, GivesPositionAndSize) {
    // Preset to 7 by 8 so that a case whose value is refused keeps this size.
    ControlGeometry g;
    g.fixedWidth = 7;
    g.fixedHeight = 8;
    ASSERT_EQ(ApplyGeometryAttribute(g, GetParam().name, GetParam().value), AttributeMatch::Applied);
    EXPECT_EQ(g.fixedPosition, GetParam().position);
    EXPECT_EQ(g.fixedWidth, GetParam().width);
    EXPECT_EQ(g.fixedHeight, GetParam().height);
}

// "10,20,110,60" gives position 10,20 and size 110-10 by 60-20, that is 100 by 40. Attribute names
// match in any case.
INSTANTIATE_TEST_SUITE_P(Cases, PosAttributeTest,
                         ::testing::Values(GeometryCase{L"pos", L"10,20,110,60", {10, 20}, 100, 40},
                                           GeometryCase{L"POS", L"-1,20,110,60", {110, 20}, 111, 40},
                                           GeometryCase{L"pos", L"50,60,10,20", {50, 60}, 7, 8},  // negative sizes ignored
                                           GeometryCase{L"pos", L"0,0,2147483647,1", {0, 0}, 7, 8},  // overflow refused
                                           GeometryCase{L"width", L"-3", {0, 0}, 7, 8},
                                           GeometryCase{L"Height", L"30", {0, 0}, 7, 30}));

// float takes a boolean in any case, or four fractions, which also turn it on. In floatalign a
// later word replaces an earlier one on its axis, so center overrides right and bottom overrides
// vcenter; null clears every flag and top adds none.
TEST(GeometryAttributeTest, FloatAndFloatAlign) {
    ControlGeometry g;
    ApplyGeometryAttribute(g, L"float", L"TRUE");
    EXPECT_TRUE(g.isFloat);
    ApplyGeometryAttribute(g, L"float", L"no");
    EXPECT_FALSE(g.isFloat);
    ApplyGeometryAttribute(g, L"float", L"0.5,0,0.5,0");
    EXPECT_TRUE(g.isFloat);
    EXPECT_EQ(g.floatFractions[0], 0.5);
    ApplyGeometryAttribute(g, L"floatalign", L"right,vcenter center bottom");
    EXPECT_EQ(g.floatAlign, unsigned{kFloatAlignCenter | kFloatAlignBottom});
    ApplyGeometryAttribute(g, L"floatalign", L"null,top");
    EXPECT_EQ(g.floatAlign, 0u);
    EXPECT_EQ(ApplyGeometryAttribute(g, L"text", L"x"), AttributeMatch::NotMine);
}

// Both the attribute name and its value are compared case-sensitively: "Center" leaves the default
// Start, and "ChildAlign" is not taken.
TEST(GeometryAttributeTest, ChildAlignComparesExactly) {
    ContainerGeometry g;
    ApplyContainerAttribute(g, L"childalign", L"Center");
    EXPECT_EQ(g.childAlign, CrossAlign::Start);
    ApplyContainerAttribute(g, L"childalign", L"center");
    EXPECT_EQ(g.childAlign, CrossAlign::Center);
    EXPECT_EQ(ApplyContainerAttribute(g, L"ChildAlign", L"right"), AttributeMatch::NotMine);
    ApplyContainerAttribute(g, L"childvalign", L"bottom");
    EXPECT_EQ(g.childVAlign, CrossAlign::End);
}

// Each value is multiplied by 150 and divided by 100, with halves rounding away from zero. Padding
// 1,3,5,-3 gives 1.5, 4.5, 7.5, -4.5, which round to 2, 5, 8, -5. Only an unset maximum of 9999
// yields 14999 (14998.5 rounded up).
TEST(GeometryAttributeTest, ScaledGeometryRoundsLikeMulDiv) {
    ControlGeometry g;
    g.fixedWidth = 101;
    g.padding = {1, 3, 5, -3};
    const ControlGeometry s = ScaledGeometry(g, 150);
    EXPECT_EQ(s.fixedWidth, 152);  // 151.5 rounds away from zero
    EXPECT_EQ(s.padding, (Rect{2, 5, 8, -5}));
    EXPECT_EQ(s.maxWidth, 14999);
}

// The label default includes single-line, and wordbreak clears it. valign then sets single-line
// again and drops word break. In "left right" the last word wins.
TEST(TextStyleTest, LaterWordsAndAttributesOverride) {
    unsigned style = kLabelDefaultTextStyle;
    ApplyTextStyleAttribute(style, L"wordbreak", L"true");
    EXPECT_EQ(style & (kTextSingleLine | kTextWordBreak), unsigned{kTextWordBreak});
    ApplyTextStyleAttribute(style, L"valign", L"bottom");
    EXPECT_EQ(style & (kTextSingleLine | kTextWordBreak | kTextBottom | kTextVCenter),
              unsigned{kTextSingleLine | kTextBottom});
    ApplyTextStyleAttribute(style, L"align", L"left right");
    EXPECT_EQ(style & (kTextCenter | kTextRight), unsigned{kTextRight});
    ApplyTextStyleAttribute(style, L"noprefix", L"true");
    EXPECT_TRUE(style & kTextNoPrefix);
}

}  // namespace
}  // namespace SkinUI
