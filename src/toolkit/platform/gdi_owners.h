#pragma once

#include <windows.h>

#include <utility>

#include "base/unique_resource.h"

namespace SkinUI {

// Owners of the Win32 and GDI resources the toolkit uses.

// GDI objects we created (bitmaps, fonts, brushes, pens, regions).
struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type value) noexcept { DeleteObject(value); }
};
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;

// Device contexts from CreateCompatibleDC.
struct MemoryDcTraits {
    using Type = HDC;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type value) noexcept { DeleteDC(value); }
};
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;

// Fonts added from memory with AddFontMemResourceEx.
struct FontResourceTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type value) noexcept { RemoveFontMemResourceEx(value); }
};
using UniqueFontResource = UniqueResource<FontResourceTraits>;

// Movable memory from GlobalAlloc, until the clipboard takes it over.
struct GlobalMemoryTraits {
    using Type = HGLOBAL;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type value) noexcept { GlobalFree(value); }
};
using UniqueGlobalMemory = UniqueResource<GlobalMemoryTraits>;

// A device context from GetDC, given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The device context of one WM_PAINT: BeginPaint on construction, EndPaint however the painting
// ends, so the update region is always validated.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintDc() { EndPaint(window_, &paint_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return dc_; }
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An object selected into a device context for one scope; the previous one is put back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace SkinUI
