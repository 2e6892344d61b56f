#pragma once

#include "toolkit/image/image_description.h"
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

// Points the foreground image `fore` at the filled part: stretched into it, or, with `stretch`
// false, revealed from the image's own pixels. `filled` is at the window's scale; the
// description keeps 100 %, so the part is brought back to it. `wholeSource` is the source the
// foreground image's own attribute gives.
void PlaceInFilledPart(ImageDescription& fore, const Rect& wholeSource, const Rect& filled, bool stretch,
                       int scalePercent);

// Part `index` of the strip image `strip` cut into `count` equal-width parts: the strip's image
// and destination with the part as its source. The strip is `imageSize` pixels at the window's
// scale `scalePercent`.
ImageDescription StripPart(const ImageDescription& strip, int index, int count, Size imageSize, int scalePercent);

}  // namespace SkinUI
