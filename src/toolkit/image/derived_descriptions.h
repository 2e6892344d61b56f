#pragma once

#include <string>
#include <string_view>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

// A progress bar's range and position as its attributes give them.
struct ProgressRange {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
};

// The filled part of a bar of `control` size, relative to its top-left corner: from the left for
// a horizontal bar, from the bottom for a vertical one. An empty range counts as one step.
Rect ProgressFilledPart(ProgressRange range, bool horizontal, Size control);

// The modifier that draws the foreground image into the filled part: stretched into it, or,
// with `stretch` false, revealed from the image's own pixels. `filled` is at the window's scale;
// the modifier is written at 100 %.
std::wstring ProgressForeModifier(const Rect& filled, bool stretch, int scalePercent);

// The description of part `index` of a strip image cut into `count` equal-width parts.
// `dest` is the strip's destination and the strip is `imageSize` pixels, both at the window's
// scale; the description is written at 100 % so that reading it scales it exactly once.
std::wstring StripPartDescription(std::wstring_view name, std::wstring_view resourceType, const Rect& dest, int index,
                                  int count, Size imageSize, int scalePercent);

}  // namespace SkinUI
