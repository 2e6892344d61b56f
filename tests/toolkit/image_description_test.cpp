/*
 * Checks how image description strings become ImageDescription values, how LayoutAtScale turns
 * them into a layout, and how PlanImagePieces cuts that layout into destination and source piece
 * pairs. The data goes from parse, to layout at a window scale and an image scale, to a plan
 * against the control rectangle and the area being repainted. The progress-bar and strip helpers
 * are checked for the filled rectangle they compute and for the description fields they rewrite.
 */
#include "toolkit/image/image_description.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/image/derived_descriptions.h"
#include "toolkit/image/image_pieces.h"

namespace SkinUI {
namespace {

// A bare string and a file='...' key are expected to give the same name, and empty text leaves the
// description unset.
TEST(ImageDescriptionTest, BareNameAndFileKeyNameTheSameImage) {
    EXPECT_EQ(ParseImageDescription(L"bg.png").name, L"bg.png");
    EXPECT_EQ(ParseImageDescription(L"file='bg.png'").name, L"bg.png");
    EXPECT_FALSE(ParseImageDescription(L"").IsSet());
}

// Leading blanks, an unknown key and a repeated key with an empty value must not disturb the other
// keys. Boolean values are matched without regard to case, since 'TRUE' counts as true, and the
// mask is read from its '#' hex form.
TEST(ImageDescriptionTest, ReadsEveryKey) {
    const ImageDescription d = ParseImageDescription(
        L"  res='a.png' restype='PNG' dest='1,2,3,4' source='5,6,7,8' corner='1,1,2,2' mask='#FF00FF00' fade='128' "
        L"hole='TRUE' xtiled='true' ytiled='false' hsl='true' unknown='x' fade=''");
    EXPECT_EQ(d.name, L"a.png");
    EXPECT_EQ(d.resourceType, L"PNG");
    EXPECT_EQ(d.dest, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(d.source, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(d.corner, (Rect{1, 1, 2, 2}));
    EXPECT_EQ(d.mask, 0xFF00FF00u);
    EXPECT_EQ(d.fade, 128) << "an empty value is ignored";
    EXPECT_TRUE(d.hole && d.xtiled && !d.ytiled && d.hsl);
}

// An unclosed quote stops parsing but keeps the keys before it, so corner stays empty. When two
// pairs are joined with no blank between them, fade is not read and stays at its default of 255. A
// fade above the range is clamped rather than wrapped.
TEST(ImageDescriptionTest, MalformedTextKeepsEarlierKeys) {
    const ImageDescription unclosed = ParseImageDescription(L"file='a.png' fade='10' corner='1,1,1,1");
    EXPECT_EQ(unclosed.name, L"a.png");
    EXPECT_EQ(unclosed.fade, 10);
    EXPECT_EQ(unclosed.corner, (Rect{}));
    const ImageDescription joined = ParseImageDescription(L"file='a.png'fade='10'");
    EXPECT_EQ(joined.fade, 255) << "only a blank continues after a closing quote";
    EXPECT_EQ(ParseImageDescription(L"fade='300'").fade, 255) << "held to 0..255, not wrapped";
}

// Worked example: a 20x20 dest at window scale 150 becomes 30x30 (20*150/100). The source stays in
// image pixels, so it is unchanged for a plain image at 100 and becomes 15x15 for an image made at
// 150. ScaledImageName puts @scale before the extension, also after a directory, and leaves the
// name alone at 100.
TEST(ImageDescriptionTest, RectanglesAndNamesFollowTheScale) {
    const ImageDescription d = ParseImageDescription(L"file='icon.png' dest='0,0,20,20' source='0,0,10,10'");
    EXPECT_EQ(d.dest, (Rect{0, 0, 20, 20})) << "kept as written";
    const ImageLayout layout = LayoutAtScale(d, 150, 100);
    EXPECT_EQ(layout.dest, (Rect{0, 0, 30, 30})) << "the destination is at the window's scale";
    EXPECT_EQ(layout.source, (Rect{0, 0, 10, 10})) << "the source in the pixels of a plain image";
    EXPECT_EQ(LayoutAtScale(d, 150, 150).source, (Rect{0, 0, 15, 15})) << "or of one made for the scale";
    EXPECT_EQ(ScaledImageName(L"icon.png", 200), L"icon@200.png");
    EXPECT_EQ(ScaledImageName(L"skin/bg.png", 150), L"skin/bg@150.png");
    EXPECT_EQ(ScaledImageName(L"icon.png", 100), L"icon.png");
}

// A paint area large enough that it clips no piece.
constexpr Rect kEverything{-100000, -100000, 100000, 100000};

// Uses 100 for both the window and the image scale, so the tests below see the written rectangles
// unchanged.
ImageLayout At100(const ImageDescription& description) { return LayoutAtScale(description, 100, 100); }

// dest is taken relative to the control's top-left, so 0,0,20,20 from 100,100 gives
// 100,100,120,120. The right edge is then cut to the control's 110. The source still covers the
// whole 40x40 image, so the image is stretched into the piece, not cropped.
TEST(ImagePiecesTest, DestIsRelativeAndCutAtTheControl) {
    const auto pieces = PlanImagePieces(At100(ParseImageDescription(L"file='a.png' dest='0,0,20,20'")), {40, 40},
                                        {100, 100, 110, 150}, kEverything);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], (ImagePiece{{100, 100, 110, 120}, {0, 0, 40, 40}}));
}

// corner 5,5,5,5 on a 100x30 source drawn into 200x30 gives nine pieces. The centre comes first
// and maps 5..95 of the image onto 5..195. Corners such as the bottom-right keep their 5x5 size,
// and edges stretch only along their length.
TEST(ImagePiecesTest, NinePartKeepsCornersAndStretchesTheMiddle) {
    ImageLayout layout = At100(ParseImageDescription(L"file='btn.png' source='0,0,100,30' corner='5,5,5,5'"));
    const auto pieces = PlanImagePieces(layout, {400, 30}, {0, 0, 200, 30}, kEverything);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0], (ImagePiece{{5, 5, 195, 25}, {5, 5, 95, 25}}));
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), ImagePiece{{195, 25, 200, 30}, {95, 25, 100, 30}}), pieces.end());
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), ImagePiece{{5, 0, 195, 5}, {5, 0, 95, 5}}), pieces.end());

    // Setting hole drops only the centre piece and leaves eight.
    layout.hole = true;
    const auto frame = PlanImagePieces(layout, {400, 30}, {0, 0, 200, 30}, kEverything);
    EXPECT_EQ(frame.size(), 8u);
    EXPECT_EQ(std::find(frame.begin(), frame.end(), pieces[0]), frame.end()) << "a hole leaves the centre out";
}

// A 10x10 image tiled over 25x15 gives 3 columns by 2 rows. The last tile is cut to 5x5 in both
// destination and source rather than scaled.
TEST(ImagePiecesTest, TilesAreCutNotSqueezedAndOnlyWhereVisible) {
    const ImageLayout d = At100(ParseImageDescription(L"file='t.png' xtiled='true' ytiled='true'"));
    const auto pieces = PlanImagePieces(d, {10, 10}, {0, 0, 25, 15}, kEverything);
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces.back(), (ImagePiece{{20, 10, 25, 15}, {0, 0, 5, 5}}));
    // A 1x1 image over a 100000-square area, with only 50..52 by 50..51 repainted, gives just the
    // two tiles inside that area.
    const auto visible = PlanImagePieces(d, {1, 1}, {0, 0, 100000, 100000}, {50, 50, 52, 51});
    EXPECT_EQ(visible.size(), 2u) << "a huge tiled area lists only the tiles it repaints";
    // With only xtiled, each column stretches to the full height of 40. The last column is 5 wide,
    // and its source is the left 5-pixel strip at the image's full height of 10.
    const ImageLayout xOnly = At100(ParseImageDescription(L"file='t.png' xtiled='true'"));
    EXPECT_EQ(PlanImagePieces(xOnly, {10, 10}, {0, 0, 15, 40}, kEverything).back(),
              (ImagePiece{{10, 0, 15, 40}, {0, 0, 5, 10}}));
}

// Expects no pieces when the control lies outside the paint area or when the image has zero size.
TEST(ImagePiecesTest, NothingOutsideThePaintArea) {
    const ImageLayout d = At100(ParseImageDescription(L"a.png"));
    EXPECT_TRUE(PlanImagePieces(d, {10, 10}, {0, 0, 10, 10}, {20, 20, 30, 30}).empty());
    EXPECT_TRUE(PlanImagePieces(d, {0, 0}, {0, 0, 10, 10}, kEverything).empty());
}

// One table row: a range, a direction and the filled rectangle expected inside a 200x12 bar.
struct ProgressCase {
    ProgressRange range;
    bool horizontal;
    Rect filled;
};

class ProgressFilledTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressFilledTest, FilledPart) {
    EXPECT_EQ(ProgressFilledPart(GetParam().range, GetParam().horizontal, {200, 12}), GetParam().filled);
}

// Worked cases: 25 in 0..100 fills 50 of 200, and a value past the top fills all 200. An empty
// range fills nothing. The full int range with value 0 is expected to give the midpoint, 100. A
// vertical bar fills from the bottom, so 25 % of 12 gives a top of 9.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressFilledTest,
                         ::testing::Values(ProgressCase{{0, 100, 25}, true, {0, 0, 50, 12}},
                                           ProgressCase{{0, 100, 0}, true, {0, 0, 0, 12}},
                                           ProgressCase{{0, 100, 150}, true, {0, 0, 200, 12}},
                                           ProgressCase{{5, 5, 5}, true, {0, 0, 0, 12}},
                                           ProgressCase{{-2147483647 - 1, 2147483647, 0}, true, {0, 0, 100, 12}},
                                           ProgressCase{{0, 100, 25}, false, {0, 9, 200, 12}}));

// When the fourth argument is true, the fore image is stretched: dest becomes the filled part and
// source stays the image's own. When it is false at scale 200, the 100x24 filled part is divided
// back to 50x12 for dest. The source becomes the same 50x12, so only the pixels under the fill
// show.
TEST(DerivedDescriptionTest, ProgressForeStretchesOrReveals) {
    ImageDescription fore = ParseImageDescription(L"file='bar.png' source='0,0,80,6'");
    PlaceInFilledPart(fore, {0, 0, 80, 6}, {0, 0, 50, 12}, true, 100);
    EXPECT_EQ(fore.dest, (Rect{0, 0, 50, 12}));
    EXPECT_EQ(fore.source, (Rect{0, 0, 80, 6})) << "stretched: the image's own source";
    PlaceInFilledPart(fore, {0, 0, 80, 6}, {0, 0, 100, 24}, false, 200);
    EXPECT_EQ(fore.dest, (Rect{0, 0, 50, 12})) << "kept at 100 %";
    EXPECT_EQ(fore.source, (Rect{0, 0, 50, 12})) << "revealed: the image's own pixels under the fill";
}

// Part 1 of 4 of an 800x60 image made at scale 200 is 200 wide at that scale, so at 100 % its
// source is 100..200 by 0..30. LayoutAtScale at 200 doubles it back to 200..400 by 0..60, so the
// scale is applied once.
TEST(DerivedDescriptionTest, StripPartIsScaledExactlyOnce) {
    const ImageDescription part = StripPart(ParseImageDescription(L"file='btn.png' dest='1,2,3,4'"), 1, 4, {800, 60}, 200);
    EXPECT_EQ(part.name, L"btn.png");
    EXPECT_EQ(part.dest, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(part.source, (Rect{100, 0, 200, 30})) << "at 100 %, as written in markup";
    EXPECT_EQ(LayoutAtScale(part, 200, 200).source, (Rect{200, 0, 400, 60}));
}

}  // namespace
}  // namespace SkinUI
