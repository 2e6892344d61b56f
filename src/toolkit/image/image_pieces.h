#pragma once

#include <vector>

#include "toolkit/image/image_description.h"
#include "toolkit/layout/geometry.h"

namespace SkinUI {

// One copy of part of an image: `source` (image pixels) drawn into `dest` (window pixels),
// stretched when their sizes differ. The drawing surface clips each piece to the paint area.
struct ImagePiece {
    Rect dest;
    Rect source;
    friend bool operator==(const ImagePiece&, const ImagePiece&) = default;
};

// A description's rectangles in pixels: the destination at the window's scale, the source and
// the corners in the loaded image's own pixels (a plain image standing in for a missing "@150"
// one is measured at 100 %).
struct ImageLayout {
    Rect dest;
    Rect source;
    Rect corner;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
};

ImageLayout LayoutAtScale(const ImageDescription& description, int windowScalePercent, int imageScalePercent);

// The pieces that draw an image of `imageSize` laid out by `layout` into a control at `control`,
// when `paint` is the area being repainted: the destination and source cut to the control and
// the image, then the nine-part rule (corners unscaled, edges stretched along their length,
// the centre stretched or tiled, or left out for a "hole"). Pieces outside `paint` are dropped.
std::vector<ImagePiece> PlanImagePieces(const ImageLayout& layout, Size imageSize, const Rect& control,
                                        const Rect& paint);

}  // namespace SkinUI
