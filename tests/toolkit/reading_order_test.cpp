/*
 * Checks ReadingOrder, which returns the indices of the given boxes in reading order: lines from
 * top to bottom, each line read left to right. Each case gives the boxes in some order and the
 * indices expected.
 */
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/layout/reading_order.h"

namespace SkinUI {
namespace {

// One case: a label for failure messages, the boxes, and the expected permutation of their
// indices.
struct Case {
    const char* what;
    std::vector<Rect> boxes;
    std::vector<std::size_t> expected;
};

TEST(ReadingOrder, LinesFromTopToBottomEachFromLeftToRight) {
    // In the "below the middle" case, the first box's middle is (0 + 40)/2 = 20. The box with top
    // 19 joins its line, and the box with top 20 starts the next. Identical boxes keep their given
    // order.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"given right to left in one row", {{200, 10, 260, 30}, {100, 10, 160, 30}, {0, 10, 60, 30}}, {2, 1, 0}},
        // The welcome page: a check box a little lower than the link beside it is still one line.
        {"tops a few pixels apart",
         {{472, 276, 576, 300}, {24, 278, 136, 300}, {136, 276, 214, 300}, {190, 206, 410, 256}},
         {3, 1, 2, 0}},
        {"window buttons above the page, given last",
         {{190, 206, 410, 256}, {24, 276, 136, 300}, {526, 6, 558, 38}, {560, 6, 592, 38}},
         {2, 3, 0, 1}},
        {"a box starting below the middle of the first is the next line",
         {{300, 0, 400, 40}, {0, 20, 100, 60}, {150, 19, 250, 60}},
         {2, 0, 1}},
        {"a tall box beside two lines belongs to the first", {{0, 0, 50, 200}, {100, 0, 150, 20}, {60, 100, 90, 120}},
         {0, 1, 2}},
        {"boxes at one place keep their order", {{10, 10, 20, 20}, {10, 10, 20, 20}, {10, 10, 20, 20}}, {0, 1, 2}},
        {"empty boxes at one height are one line", {{50, 5, 50, 5}, {0, 5, 0, 5}, {20, 6, 20, 6}}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadingOrder(c.boxes), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace SkinUI
