#include "toolkit/layout/reading_order.h"

#include <algorithm>
#include <numeric>

namespace SkinUI {

std::vector<std::size_t> ReadingOrder(std::span<const Rect> boxes) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return boxes[a].top != boxes[b].top ? boxes[a].top < boxes[b].top : boxes[a].left < boxes[b].left;
    });
    auto lineStart = order.begin();
    while (lineStart != order.end()) {
        const Rect& first = boxes[*lineStart];
        const int middle = first.top + (first.bottom - first.top) / 2;
        auto lineEnd = std::find_if(lineStart + 1, order.end(), [&](std::size_t i) {
            // The first box of a line is at its top, so a later box that is not above the
            // middle begins the next line (an empty first box ends its line at once).
            return boxes[i].top >= std::max(middle, first.top + 1);
        });
        std::stable_sort(lineStart, lineEnd, [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });
        lineStart = lineEnd;
    }
    return order;
}

}  // namespace SkinUI
