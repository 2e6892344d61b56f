/*
 * Implements the drawing surface and the bitmap it paints on. Canvas creates a 32-bit top-down DIB
 * section selected into a memory DC, so the software paths write its pixels directly and GDI draws
 * into the same memory. GdiSurface keeps a stack of clips: fills, gradients and images cut each
 * pixel against the clip rectangles and test rounded corners themselves. Text and rounded frames
 * go through GDI, which needs the same clips as a region, rebuilt on the first GDI call after a
 * PushClip or PopClip. Images are looked up through SurfaceResources and cached on the description
 * until the image set changes.
 */
#include "toolkit/render/gdi_surface.h"

#include <algorithm>

#include "toolkit/attributes/text_style.h"
#include "toolkit/image/image_pieces.h"
#include "toolkit/platform/win32_geometry.h"

namespace SkinUI {

// DrawText passes the style bits straight to DrawTextW, so each toolkit constant must equal its
// Win32 flag; the build fails if one side changes.
static_assert(kTextCenter == DT_CENTER && kTextRight == DT_RIGHT && kTextVCenter == DT_VCENTER &&
              kTextBottom == DT_BOTTOM && kTextWordBreak == DT_WORDBREAK && kTextSingleLine == DT_SINGLELINE &&
              kTextNoPrefix == DT_NOPREFIX && kTextEditControl == DT_EDITCONTROL && kTextEndEllipsis == DT_END_ELLIPSIS,
              "text style bits are passed to DrawTextW unchanged");

namespace {

// The alpha byte is dropped, because GDI text and pens take only an RGB colour.
COLORREF ToColorRef(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

int PenStyle(LineStyle style) {
    switch (style) {
        case LineStyle::Solid: return PS_SOLID;
        case LineStyle::Dash: return PS_DASH;
        case LineStyle::Dot: return PS_DOT;
        case LineStyle::DashDot: return PS_DASHDOT;
        case LineStyle::DashDotDot: return PS_DASHDOTDOT;
        case LineStyle::None: return PS_NULL;
        case LineStyle::InsideFrame: return PS_INSIDEFRAME;
    }
    // Reached only for a value outside the named enumerators, which is then drawn solid.
    return PS_SOLID;
}

// For example, 0x80FF0000 becomes 0x80800000, since 255*128/255 = 128.
std::uint32_t Premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    const std::uint32_t r = ((argb >> 16) & 0xFF) * a / 255;
    const std::uint32_t g = ((argb >> 8) & 0xFF) * a / 255;
    const std::uint32_t b = (argb & 0xFF) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::uint32_t Lerp(std::uint32_t from, std::uint32_t to, int step, int steps) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        // Each byte, alpha included, is interpolated in integers. With steps 0 the result is
        // `from`. For example, 0 to 255 over 3 steps gives 0, 85, 170 and 255.
        const int c = steps > 0 ? a + (b - a) * step / steps : a;
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

}  // namespace

// Sizes below 1 are raised to 1 so that the DIB section can still be created.
Canvas::Canvas(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    // A negative height makes the DIB top-down, so row y starts at bits_ + y * width_, as ColorAt,
    // Clear and the surface assume.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_.reset(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // On any failure bits_ stays null: IsValid reports false and both Clear overloads do nothing.
    if (!dc_ || !bitmap_ || bits == nullptr) return;
    bits_ = static_cast<std::uint32_t*>(bits);
    // Selecting the bitmap into the DC lets GDI text and pens write into the same pixels that the
    // software paths fill.
    selectedBitmap_.emplace(dc_.get(), bitmap_.get());
}

void Canvas::Clear(std::uint32_t color) {
    if (bits_ == nullptr) return;
    // Alpha is forced to 0xFF so the cleared canvas is opaque for later blending.
    std::fill(bits_, bits_ + static_cast<std::size_t>(width_) * height_, color | 0xFF000000u);
}

void Canvas::Clear(const Rect& area, std::uint32_t color) {
    if (bits_ == nullptr) return;
    // Cutting the area to the canvas keeps the row writes inside the bitmap; an area fully outside
    // does nothing.
    const Rect inside = Intersection(area, {0, 0, width_, height_});
    if (inside.IsEmpty()) return;
    for (int y = inside.top; y < inside.bottom; ++y) {
        std::uint32_t* row = bits_ + static_cast<std::size_t>(y) * width_;
        std::fill(row + inside.left, row + inside.right, color | 0xFF000000u);
    }
}

GdiSurface::GdiSurface(Canvas& canvas, SurfaceResources& resources) : canvas_(canvas), resources_(resources) {}

GdiSurface::~GdiSurface() {
    // Leaves the canvas DC with no clip region, so later GDI drawing on this canvas is not clipped
    // by this surface's stack.
    if (gdiClipSelected_) SelectClipRgn(canvas_.Dc(), nullptr);
}

Rect GdiSurface::ClipBounds() const {
    Rect bounds{0, 0, canvas_.Width(), canvas_.Height()};
    // With no clips the bounds are the whole canvas, and each pushed clip can only shrink them.
    for (const Clip& clip : clips_) bounds = Intersection(bounds, clip.rect);
    return bounds;
}

bool GdiSurface::InsideRoundClips(int x, int y) const {
    for (const Clip& clip : clips_) {
        // Only clips rounded in both directions are tested here; square clips are fully handled by
        // ClipBounds.
        if (clip.round.cx <= 0 || clip.round.cy <= 0) continue;
        // round is the full corner ellipse size, so the radius is half of it. It is capped at half
        // the rectangle so opposite corners cannot overlap.
        const double rx = std::min(clip.round.cx / 2.0, clip.rect.Width() / 2.0);
        const double ry = std::min(clip.round.cy / 2.0, clip.rect.Height() / 2.0);
        // The test uses the pixel's centre.
        const double px = x + 0.5, py = y + 0.5;
        double cx, cy;
        // A pixel can be cut off only when it lies in a corner box in both x and y; otherwise this
        // clip cannot exclude it and the loop moves on to the next clip.
        if (px < clip.rect.left + rx) {
            cx = clip.rect.left + rx;
        } else if (px > clip.rect.right - rx) {
            cx = clip.rect.right - rx;
        } else {
            continue;
        }
        if (py < clip.rect.top + ry) {
            cy = clip.rect.top + ry;
        } else if (py > clip.rect.bottom - ry) {
            cy = clip.rect.bottom - ry;
        } else {
            continue;
        }
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        // This is the normalised distance from the corner ellipse's centre. For example, clip
        // {0,0,20,20} with round 10 gives pixel (0,0) a centre at 0.5 and a corner centre at 5, so
        // dx = dy = -0.9; 1.62 exceeds 1 and the pixel is skipped.
        if (dx * dx + dy * dy > 1.0) return false;
    }
    return true;
}

void GdiSurface::BlendPixel(std::uint32_t& destination, std::uint32_t premultiplied, unsigned fade) const {
    std::uint32_t a = premultiplied >> 24;
    std::uint32_t r = (premultiplied >> 16) & 0xFF, g = (premultiplied >> 8) & 0xFF, b = premultiplied & 0xFF;
    if (fade != 255) {
        // Scaling every premultiplied channel by fade is the same as scaling alpha before
        // premultiplying.
        a = a * fade / 255, r = r * fade / 255, g = g * fade / 255, b = b * fade / 255;
    }
    // This is source-over with a premultiplied source: out = src + dst*(255-a)/255. For example,
    // 0x80800000 over white gives red 128+127 = 255 and green 127.
    const std::uint32_t keep = 255 - a;
    const std::uint32_t d = destination;
    const std::uint32_t outR = r + ((d >> 16) & 0xFF) * keep / 255;
    const std::uint32_t outG = g + ((d >> 8) & 0xFF) * keep / 255;
    const std::uint32_t outB = b + (d & 0xFF) * keep / 255;
    // Each channel is clamped so that a sum above 255 cannot spill into the next byte, and the
    // result is always opaque.
    destination = 0xFF000000u | (std::min(outR, 255u) << 16) | (std::min(outG, 255u) << 8) | std::min(outB, 255u);
}

void GdiSurface::FillRect(const Rect& rect, std::uint32_t color) {
    const Rect area = Intersection(rect, ClipBounds());
    // Fully transparent colours draw nothing. The area is already cut to the clip rectangles.
    if (area.IsEmpty() || (color >> 24) == 0) return;
    // Opaque colours are stored as they are; other colours are premultiplied once and then blended
    // per pixel.
    const bool opaque = (color >> 24) == 0xFF;
    const std::uint32_t premultiplied = Premultiply(color);
    // When no clip has rounding, the per-pixel corner test is skipped entirely.
    const bool rounded = std::any_of(clips_.begin(), clips_.end(), [](const Clip& c) { return c.round.cx > 0; });
    std::uint32_t* pixels = canvas_.Pixels();
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * canvas_.Width();
        for (int x = area.left; x < area.right; ++x) {
            if (rounded && !InsideRoundClips(x, y)) continue;
            if (opaque) {
                row[x] = color;
            } else {
                BlendPixel(row[x], premultiplied, 255);
            }
        }
    }
}

void GdiSurface::FillGradient(const Rect& rect, std::uint32_t from, std::uint32_t to, bool horizontal, int bands) {
    // A band count below 1 draws nothing.
    if (bands < 1) return;
    const int start = horizontal ? rect.left : rect.top;
    const int length = horizontal ? rect.Width() : rect.Height();
    for (int i = 0; i < bands; ++i) {
        // Band edges are computed from the band index with 64-bit products, so the bands tile the
        // rectangle with no gaps. For example, length 10 in 3 bands gives 0-3, 3-6 and 6-10.
        const int bandStart = start + static_cast<int>(static_cast<std::int64_t>(length) * i / bands);
        const int bandEnd = start + static_cast<int>(static_cast<std::int64_t>(length) * (i + 1) / bands);
        const Rect band = horizontal ? Rect{bandStart, rect.top, bandEnd, rect.bottom}
                                     : Rect{rect.left, bandStart, rect.right, bandEnd};
        // Band i takes step i of bands-1, so the first band is exactly `from` and the last is
        // exactly `to`.
        FillRect(band, Lerp(from, to, i, bands - 1));
    }
}

const DecodedImage* GdiSurface::BoundImage(const ImageDescription& description) {
    const std::uint64_t imageSet = resources_.ImageSet();
    // The binding cached on the description is used only while its image set matches the
    // resources' current one; otherwise the image is looked up again by name.
    if (description.binding.imageSet != imageSet) {
        const DecodedImage* image = resources_.FindImage(description.name, description.resourceType, description.mask);
        // A failed lookup leaves the old binding as it was and draws nothing.
        if (image == nullptr) return nullptr;
        description.binding = {imageSet, image};
    }
    return description.binding.image;
}

bool GdiSurface::DrawImage(const ImageDescription& description, const Rect& control, const Rect& paint) {
    const DecodedImage* image = BoundImage(description);
    if (image == nullptr) return false;
    // Blending is skipped only for images with no translucent pixel drawn at full fade.
    const bool blend = image->hasAlpha || description.fade != 255;
    // The layout is adapted from the scale the image was made for to the window's current scale.
    const ImageLayout layout = LayoutAtScale(description, resources_.ScalePercent(), image->scalePercent);
    // Pixels are written only where the clip, the paint area and the control all overlap.
    const Rect bounds = Intersection(Intersection(ClipBounds(), paint), control);
    const bool rounded = std::any_of(clips_.begin(), clips_.end(), [](const Clip& c) { return c.round.cx > 0; });
    std::uint32_t* pixels = canvas_.Pixels();
    for (const ImagePiece& piece : PlanImagePieces(layout, {image->width, image->height}, control, paint)) {
        const Rect area = Intersection(piece.dest, bounds);
        // Each piece is drawn by mapping its dest rectangle back onto its source rectangle.
        const std::int64_t dw = piece.dest.Width(), dh = piece.dest.Height();
        const std::int64_t sw = piece.source.Width(), sh = piece.source.Height();
        // A larger image drawn smaller (at a scale the skin has no image for) is averaged over
        // the area each pixel covers; an image drawn at its size or larger takes the nearest pixel.
        const bool shrinking = sw > dw || sh > dh;
        for (int y = area.top; y < area.bottom; ++y) {
            // The nearest source row comes from integer scaling. For example, with dest height 10
            // and source height 20, dest row 3 reads source row top + 6.
            const int sy = piece.source.top + static_cast<int>((y - piece.dest.top) * sh / dh);
            std::uint32_t* row = pixels + static_cast<std::size_t>(y) * canvas_.Width();
            for (int x = area.left; x < area.right; ++x) {
                if (rounded && !InsideRoundClips(x, y)) continue;
                const int sx = piece.source.left + static_cast<int>((x - piece.dest.left) * sw / dw);
                // A mapping that falls outside the image skips the pixel instead of reading out of
                // range. When shrinking, for example 30 source columns into 10, each dest pixel
                // spans 30 units of 1/10 pixel, which averages exactly three source pixels.
                if (sx < 0 || sy < 0 || sx >= image->width || sy >= image->height) continue;
                // In units of 1/dw and 1/dh of a source pixel, this pixel's area starts exactly
                // where the nearest-pixel mapping puts it and spans sw by sh.
                const std::uint32_t source =
                    shrinking ? image->AreaMean(piece.source.left * dw + (x - piece.dest.left) * sw,
                                                piece.source.top * dh + (y - piece.dest.top) * sh,
                                                piece.source.left * dw + (x + 1 - piece.dest.left) * sw,
                                                piece.source.top * dh + (y + 1 - piece.dest.top) * sh, dw, dh)
                              : image->At(sx, sy);
                // Blended pixels take the description's fade; unblended ones are written opaque.
                if (blend) {
                    BlendPixel(row[x], source, description.fade);
                } else {
                    row[x] = source | 0xFF000000u;
                }
            }
        }
    }
    return true;
}

void GdiSurface::DrawText(const Rect& rect, std::wstring_view text, std::uint32_t color, int font, unsigned style) {
    // Empty text returns before touching the GDI clip or the font.
    if (text.empty()) return;
    // GDI clips with the DC's region, so the region is rebuilt first if the clips changed since
    // the last GDI call.
    ApplyGdiClipIfStale();
    HDC dc = canvas_.Dc();
    const SelectedObject selected(dc, resources_.FontFor(font));
    // Transparent mode leaves the pixels behind the glyphs as they are.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(color));
    RECT rc = ToRECT(rect);
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rc, style);
    // GdiFlush makes GDI finish writing into the DIB before the software paths touch the same
    // pixels.
    GdiFlush();
}

void GdiSurface::DrawRoundFrame(const Rect& rect, int width, Size round, std::uint32_t color, LineStyle style) {
    ApplyGdiClipIfStale();
    HDC dc = canvas_.Dc();
    UniqueGdiObject pen(CreatePen(PenStyle(style), width, ToColorRef(color)));
    const SelectedObject selectedPen(dc, pen.get());
    // The null brush stops RoundRect from filling the inside, so only the outline is drawn.
    const SelectedObject selectedBrush(dc, GetStockObject(NULL_BRUSH));
    // round is passed as the width and height of the corner ellipse.
    RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, round.cx, round.cy);
    GdiFlush();
}

void GdiSurface::PushClip(const Rect& rect, Size round) {
    clips_.push_back({rect, round});
    // The region is only marked stale here, so pushes and pops with no text or frame in between
    // never build one.
    gdiClipStale_ = true;
}

void GdiSurface::PopClip() {
    // Popping an empty stack is ignored, but the region is still rebuilt on the next GDI call.
    if (!clips_.empty()) clips_.pop_back();
    gdiClipStale_ = true;
}

void GdiSurface::ApplyGdiClipIfStale() {
    if (!gdiClipStale_) return;
    gdiClipStale_ = false;
    HDC dc = canvas_.Dc();
    // Records whether a region is selected, so the destructor knows to clear it.
    gdiClipSelected_ = !clips_.empty();
    if (clips_.empty()) {
        SelectClipRgn(dc, nullptr);
        return;
    }
    UniqueGdiObject combined;
    for (const Clip& clip : clips_) {
        const Rect& r = clip.rect;
        // Clips rounded in both directions become round-rect regions with the same corner size the
        // software test uses; the others become plain rectangles.
        UniqueGdiObject region(clip.round.cx > 0 && clip.round.cy > 0
                                   ? CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, clip.round.cx, clip.round.cy)
                                   : CreateRectRgn(r.left, r.top, r.right, r.bottom));
        if (!combined) {
            combined = std::move(region);
        } else {
            // ANDing each region into the first gives the same intersection the software paths
            // clip to.
            CombineRgn(static_cast<HRGN>(combined.get()), static_cast<HRGN>(combined.get()),
                       static_cast<HRGN>(region.get()), RGN_AND);
        }
    }
    // SelectClipRgn uses a copy of the region, so `combined` can be deleted when it goes out of
    // scope.
    SelectClipRgn(dc, static_cast<HRGN>(combined.get()));
}

}  // namespace SkinUI
