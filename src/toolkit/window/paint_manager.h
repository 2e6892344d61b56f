#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/unique_com.h"
#include "toolkit/attributes/system_colors.h"
#include "toolkit/layout/geometry.h"
#include "toolkit/render/gdi_surface.h"
#include "toolkit/window/control_tree.h"
#include "toolkit/window/paint_resources.h"
#include "toolkit/window/ui_types.h"
#include "toolkit/window/window_notifications.h"

namespace SkinUI {

class AccessibleClient;
class CControlUI;

// The window-level attributes of a layout's root "Window" element.
struct WindowAttributes {
    Size initSize;
    Rect sizeBox;
    Rect caption;
    Size roundCorner;
    Size minInfo;
    Size maxInfo;
    std::uint32_t defaultFontColor = 0xFF000000;
    std::uint32_t disabledFontColor = 0xFFA7A6AA;
    std::uint32_t linkFontColor = 0xFF0000FF;
    std::uint32_t linkHoverFontColor = 0xFFD3215F;
    std::uint32_t selectedColor = 0xFFBAE4FF;
    // Attributes kept for the window without an effect of their own (opacity, shadows, ...).
    std::map<std::wstring, std::wstring> stored;
};

// One window's parts put together: its controls with their input (Controls), its notifications
// (Notifications) and its paint resources (Painting). It lays the controls out, paints them,
// answers screen readers, and hands each window message to the part it is for.
class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Binds the manager to its window (null for a manager that only paints, as in tests).
    void Init(HWND window);
    HWND GetPaintWindow() const { return window_; }
    bool IsWindowEnabled() const;

    ControlTree& Controls() { return controls_; }
    const ControlTree& Controls() const { return controls_; }
    WindowNotifications& Notifications() { return notifications_; }
    WindowPaintResources& Painting() { return painting_; }
    WindowAttributes& Attributes() { return attributes_; }
    const WindowAttributes& Attributes() const { return attributes_; }

    // Makes `root` the window's content and initialises every control in it; false for no root.
    bool AttachRoot(std::unique_ptr<CControlUI> root);
    // What window code most asks of its controls.
    CControlUI* GetRoot() const { return controls_.GetRoot(); }
    CControlUI* FindControlByName(const std::wstring& name) const { return controls_.FindControlByName(name); }
    CControlUI* GetFocus() const { return controls_.GetFocus(); }
    // A notification from `control`, delivered now or (async) from the message loop.
    void SendNotification(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                          bool async = false);

    int ScalePercent() const { return painting_.ScalePercent(); }
    // Everything is laid out again at the new scale.
    void SetScalePercent(int scale);
    // The system's colours while high contrast is on, which painting then uses in place of the
    // skin's; null otherwise. Read when the window is bound and again when the setting changes.
    const SystemColors* HighContrast() const { return highContrast_ ? &*highContrast_ : nullptr; }
    void SetHighContrast(std::optional<SystemColors> colors);

    void Invalidate(const Rect& area);
    void NeedLayout();
    // Lays out now if anything asked for it.
    void UpdateLayout();
    // Paints `area` of the control tree onto a canvas whose top-left is the window's.
    void PaintTo(Canvas& canvas, const Rect& area);

    // Everything the window's own messages need: returns true when the manager handled one.
    bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Called by a control as it goes: nothing keeps it from then on.
    void ReleaseControl(CControlUI* control);

private:
    void Paint();

    HWND window_ = nullptr;
    ControlTree controls_;
    WindowNotifications notifications_;
    WindowPaintResources painting_;
    WindowAttributes attributes_;
    bool needLayout_ = false;
    bool firstPaintDone_ = false;
    std::optional<SystemColors> highContrast_;
    std::unique_ptr<Canvas> paintCanvas_;
    // Made at a screen reader's first question; readers may hold it after the window is gone.
    UniqueComPtr<AccessibleClient> accessible_;
};

}  // namespace SkinUI
