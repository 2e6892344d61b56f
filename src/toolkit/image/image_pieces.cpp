/*
 * Turns a parsed image description into the list of copies, each from source pixels to destination
 * pixels, that draw the image. LayoutAtScale converts the description's 100 % rectangles into
 * pixels. The destination uses the window's scale, while the source and corners use the scale of
 * the image actually loaded. PlanImagePieces then cuts those rectangles to the control and the
 * image and splits the result by the nine-part rule. Every piece goes through PieceList, which
 * drops empty pieces and those that miss the paint area.
 */
#include "toolkit/image/image_pieces.h"

#include <algorithm>

namespace SkinUI {
namespace {

class PieceList {
public:
    explicit PieceList(const Rect& paint) : paint_(paint) {}
    void Add(const Rect& dest, const Rect& source) {
        // A piece that only partly overlaps the paint area is kept whole; the surface clips it.
        if (dest.IsEmpty() || source.IsEmpty() || !Intersects(dest, paint_)) return;
        pieces_.push_back({dest, source});
    }
    std::vector<ImagePiece> Take() { return std::move(pieces_); }

private:
    Rect paint_;
    std::vector<ImagePiece> pieces_;
};

// Tiles of `tile` source pixels laid along one axis of `dest`; the last tile is cut, not squeezed.
// Only the tiles that reach the paint area are listed.
void AddTiledCentre(PieceList& pieces, const Rect& dest, const Rect& source, bool xtiled, bool ytiled,
                    const Rect& paint) {
    // On an axis that is not tiled, the whole destination length is one tile, so the loop runs
    // once along that axis.
    const int tileWidth = xtiled ? source.Width() : dest.Width();
    const int tileHeight = ytiled ? source.Height() : dest.Height();
    if (tileWidth <= 0 || tileHeight <= 0) return;
    // Skips whole tiles that end before the paint area while keeping them aligned to the
    // destination's start. For example, start 10, paintStart 45 and length 16 give 10 + 35/16*16 =
    // 42.
    const auto firstTile = [](int start, int paintStart, int length) {
        return paintStart > start ? start + (paintStart - start) / length * length : start;
    };
    // Tiling stops at whichever comes first, the end of the destination or the end of the paint
    // area.
    const int lastBottom = std::min(dest.bottom, paint.bottom);
    const int lastRight = std::min(dest.right, paint.right);
    for (int top = firstTile(dest.top, paint.top, tileHeight); top < lastBottom; top += tileHeight) {
        const int bottom = std::min(top + tileHeight, dest.bottom);
        for (int left = firstTile(dest.left, paint.left, tileWidth); left < lastRight; left += tileWidth) {
            const int right = std::min(left + tileWidth, dest.right);
            // Along a tiled axis the cut tile takes as many source pixels as it shows.
            const Rect src{source.left, source.top,
                           xtiled ? source.left + (right - left) : source.right,
                           ytiled ? source.top + (bottom - top) : source.bottom};
            pieces.Add({left, top, right, bottom}, src);
        }
    }
}

}  // namespace

ImageLayout LayoutAtScale(const ImageDescription& description, int windowScalePercent, int imageScalePercent) {
    return {ScaleRect(description.dest, windowScalePercent),
            ScaleRect(description.source, imageScalePercent),
            ScaleRect(description.corner, imageScalePercent),
            description.hole,
            description.xtiled,
            description.ytiled};
}

std::vector<ImagePiece> PlanImagePieces(const ImageLayout& layout, Size imageSize, const Rect& control,
                                        const Rect& paint) {
    // A zero destination means the whole control. Otherwise it is relative to the control's
    // corner, and only its right and bottom edges are cut to the control.
    Rect d = control;
    if (!layout.dest.IsZero()) {
        d = Offset(layout.dest, control.left, control.top);
        d.right = std::min(d.right, control.right);
        d.bottom = std::min(d.bottom, control.bottom);
    }
    // A zero source means the whole image. Otherwise its right and bottom edges are cut to the
    // image's size.
    Rect s{0, 0, imageSize.cx, imageSize.cy};
    if (!layout.source.IsZero()) {
        s = layout.source;
        s.right = std::min(s.right, imageSize.cx);
        s.bottom = std::min(s.bottom, imageSize.cy);
    }
    if (!Intersects(d, paint) || !Intersects(d, control)) return {};

    PieceList pieces(paint);
    const Rect& c = layout.corner;
    // Only this case, with no corners and matching sizes, makes a single unscaled copy; every
    // other case goes through the nine-part split.
    if (c.IsZero() && d.Width() == s.Width() && d.Height() == s.Height()) {
        // Same size, no corners: an unscaled copy of what shows.
        pieces.Add(d, s);
        return pieces.Take();
    }

    // The inner rectangles are inset by the same corner sizes in both, so corners keep their
    // image-pixel size in the window. For example, destination 0..100 with left and right corners
    // of 10 gives an inner part of 10..90.
    const Rect dc{d.left + c.left, d.top + c.top, d.right - c.right, d.bottom - c.bottom};
    const Rect sc{s.left + c.left, s.top + c.top, s.right - c.right, s.bottom - c.bottom};
    // With hole set, the centre is left out and only the corners and edges are drawn.
    if (!layout.hole) {
        if (layout.xtiled || layout.ytiled) {
            AddTiledCentre(pieces, dc, sc, layout.xtiled, layout.ytiled, paint);
        } else {
            pieces.Add(dc, sc);
        }
    }
    // Corners, unscaled.
    if (c.left > 0 && c.top > 0) pieces.Add({d.left, d.top, dc.left, dc.top}, {s.left, s.top, sc.left, sc.top});
    if (c.right > 0 && c.top > 0) pieces.Add({dc.right, d.top, d.right, dc.top}, {sc.right, s.top, s.right, sc.top});
    if (c.left > 0 && c.bottom > 0) pieces.Add({d.left, dc.bottom, dc.left, d.bottom}, {s.left, sc.bottom, sc.left, s.bottom});
    if (c.right > 0 && c.bottom > 0) pieces.Add({dc.right, dc.bottom, d.right, d.bottom}, {sc.right, sc.bottom, s.right, s.bottom});
    // Edges, stretched along their length.
    if (c.top > 0) pieces.Add({dc.left, d.top, dc.right, dc.top}, {sc.left, s.top, sc.right, sc.top});
    if (c.bottom > 0) pieces.Add({dc.left, dc.bottom, dc.right, d.bottom}, {sc.left, sc.bottom, sc.right, s.bottom});
    if (c.left > 0) pieces.Add({d.left, dc.top, dc.left, dc.bottom}, {s.left, sc.top, sc.left, sc.bottom});
    if (c.right > 0) pieces.Add({dc.right, dc.top, d.right, dc.bottom}, {sc.right, sc.top, s.right, sc.bottom});
    return pieces.Take();
}

}  // namespace SkinUI
