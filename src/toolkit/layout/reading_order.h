#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

// The order a reader meets the boxes, as positions into `boxes`: lines from top to bottom, each
// from left to right. A box belongs to the line above when its top lies above the middle of that
// line's first box, so controls of one row whose tops differ by a few pixels stay one line.
// Boxes at the same place keep the order they were given in.
std::vector<std::size_t> ReadingOrder(std::span<const Rect> boxes);

}  // namespace SkinUI
