#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/platform/gdi_owners.h"
#include "toolkit/render/decoded_image.h"
#include "toolkit/render/draw_surface.h"

namespace SkinUI {

// A 32-bit top-down memory bitmap with its own device context: where a window is painted
// before it is copied to the screen, and what the painting tests read pixels from.
class Canvas {
public:
    Canvas(int width, int height);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool IsValid() const { return bits_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Dc() const { return dc_.get(); }
    std::uint32_t* Pixels() { return bits_; }
    // 0x00RRGGBB of a pixel (the alpha byte is not meaningful after text drawing).
    std::uint32_t ColorAt(int x, int y) const { return bits_[static_cast<std::size_t>(y) * width_ + x] & 0x00FFFFFF; }
    void Clear(std::uint32_t color);
    // Only the part of `area` inside the canvas.
    void Clear(const Rect& area, std::uint32_t color);

private:
    int width_;
    int height_;
    UniqueMemoryDc dc_;
    UniqueGdiObject bitmap_;
    std::uint32_t* bits_ = nullptr;
    // Declared after the bitmap: the DC's own bitmap is put back before ours is deleted.
    std::optional<SelectedObject> selectedBitmap_;
};

// What the surface needs from the window: its images and its fonts.
class SurfaceResources {
public:
    virtual ~SurfaceResources() = default;
    virtual const DecodedImage* FindImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask) = 0;
    // Names the images FindImage hands out now: it changes whenever they are let go (a new display
    // scale), and no two windows share one.
    virtual std::uint64_t ImageSet() const = 0;
    virtual HFONT FontFor(int id) = 0;
    // The display scale the window draws at.
    virtual int ScalePercent() const = 0;
};

// Draws on a Canvas: fills, gradients and images in software (exact per-pixel alpha), text and
// rounded outlines through GDI.
class GdiSurface : public DrawSurface {
public:
    GdiSurface(Canvas& canvas, SurfaceResources& resources);
    ~GdiSurface() override;

    void FillRect(const Rect& rect, std::uint32_t color) override;
    void FillGradient(const Rect& rect, std::uint32_t from, std::uint32_t to, bool horizontal, int bands) override;
    bool DrawImage(const ImageDescription& description, const Rect& control, const Rect& paint) override;
    void DrawText(const Rect& rect, std::wstring_view text, std::uint32_t color, int font, unsigned style) override;
    void DrawRoundFrame(const Rect& rect, int width, Size round, std::uint32_t color, LineStyle style) override;
    void PushClip(const Rect& rect, Size round) override;
    void PopClip() override;

private:
    struct Clip {
        Rect rect;
        Size round;
    };
    // The image a description draws: the one bound to it, or found by name and bound.
    const DecodedImage* BoundImage(const ImageDescription& description);
    Rect ClipBounds() const;
    bool InsideRoundClips(int x, int y) const;
    // Fills, gradients and images clip in software; only GDI's own drawing (text, rounded
    // frames) needs the clip as a region, so the region is built when such drawing comes.
    void ApplyGdiClipIfStale();
    void BlendPixel(std::uint32_t& destination, std::uint32_t premultiplied, unsigned fade) const;

    Canvas& canvas_;
    SurfaceResources& resources_;
    std::vector<Clip> clips_;
    bool gdiClipStale_ = false;
    bool gdiClipSelected_ = false;
};

}  // namespace SkinUI
