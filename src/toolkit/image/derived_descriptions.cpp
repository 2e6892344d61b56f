/*
 * Helpers that derive image placement from a control's state: the filled part of a progress bar,
 * the fore image pointed at that part, and one part of a strip image. Inputs are in window pixels,
 * and rectangles written back into descriptions are brought to 100 % with UnscaleRect.
 */
#include "toolkit/image/derived_descriptions.h"

#include <algorithm>
#include <cstdint>

namespace SkinUI {
namespace {

// Multiplies before dividing in 64 bits, so part times whole cannot overflow an int. For example,
// part 30, whole 200 and span 100 give 60.
int Proportion(std::int64_t part, std::int64_t whole, std::int64_t span) {
    return static_cast<int>(part * whole / span);
}

}  // namespace

Rect ProgressFilledPart(ProgressRange range, bool horizontal, Size control) {
    // An empty or inverted range becomes one step wide, so span is never zero. For example, min 5
    // and max 5 become 5..6.
    if (range.minimum >= range.maximum) range.maximum = range.minimum + 1;
    // A value outside the range draws as an empty or a full bar.
    const int value = std::clamp(range.value, range.minimum, range.maximum);
    const std::int64_t span = static_cast<std::int64_t>(range.maximum) - range.minimum;
    if (horizontal) {
        const int width = Proportion(static_cast<std::int64_t>(value) - range.minimum, control.cx, span);
        return {0, 0, width, control.cy};
    }
    // A vertical bar fills from the bottom, so the offset is the unfilled length. For example,
    // range 0..100, value 25 and height 80 give offset 60, filling rows 60..80.
    const int offset = Proportion(static_cast<std::int64_t>(range.maximum) - value, control.cy, span);
    return {0, offset, control.cx, control.cy};
}

void PlaceInFilledPart(ImageDescription& fore, const Rect& wholeSource, const Rect& filled, bool stretch,
                       int scalePercent) {
    fore.dest = UnscaleRect(filled, scalePercent);
    // Without stretching, the source equals the destination, so the bar reveals the image's pixels
    // at the same place.
    fore.source = stretch ? wholeSource : fore.dest;
}

ImageDescription StripPart(const ImageDescription& strip, int index, int count, Size imageSize, int scalePercent) {
    // A count of 0 or less gives zero-width parts. Integer division drops leftover columns; for
    // example, width 100 cut into 3 gives parts 33 wide.
    const int partWidth = count > 0 ? imageSize.cx / count : 0;
    const Rect source{partWidth * index, 0, partWidth * (index + 1), imageSize.cy};
    ImageDescription part;
    part.name = strip.name;
    part.resourceType = strip.resourceType;
    part.dest = strip.dest;
    part.source = UnscaleRect(source, scalePercent);
    return part;
}

}  // namespace SkinUI
