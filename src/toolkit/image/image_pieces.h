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

// The pieces that draw `description` of an image of `imageSize` into a control at `control`,
// when `paint` is the area being repainted: the destination and source cut to the control and
// the image, then the nine-part rule (corners unscaled, edges stretched along their length,
// the centre stretched or tiled, or left out for a "hole"). Pieces outside `paint` are dropped.
std::vector<ImagePiece> PlanImagePieces(const ImageDescription& description, Size imageSize, const Rect& control,
                                        const Rect& paint);

}  // namespace SkinUI
