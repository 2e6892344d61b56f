#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/attributes/system_colors.h"
#include "toolkit/controls/accessible_role.h"
#include "toolkit/image/image_description.h"
#include "toolkit/layout/control_geometry.h"
#include "toolkit/layout/layout_item.h"
#include "toolkit/render/draw_surface.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

class CPaintManagerUI;

// The base of every control: a rectangle of a skinned window with a name, a text, geometry
// attributes for layout, and the painting steps background colour, background image, status
// image, fore colour, fore image, text and border. Controls are windowless: their window's
// ControlTree routes input to them, and its CPaintManagerUI asks them to paint.
class CControlUI : public LayoutItem {
public:
    CControlUI() = default;
    ~CControlUI() override;
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The class name ("ControlUI", "ButtonUI", ...).
    virtual std::wstring_view GetClass() const { return L"ControlUI"; }
    // Passive controls let the window be dragged by its caption area through them.
    virtual bool IsPassive() const { return true; }

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring_view name);
    CPaintManagerUI* GetManager() const { return manager_; }
    CControlUI* GetParent() const { return parent_; }

    // Attaches the control (and its subtree) to a window; with `init`, runs each OnControlInit
    // once, children first, and registers the names.
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init);
    // Runs once when the control is attached to a window.
    virtual void OnControlInit() {}

    virtual std::wstring GetText() const { return text_; }
    virtual void SetText(std::wstring_view text);

    bool IsVisible() const override { return visible_; }
    virtual void SetVisible(bool visible);
    // Visible itself and through all its ancestors.
    bool IsVisibleOnScreen() const;
    bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    bool IsMouseEnabled() const { return mouseEnabled_; }
    void SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
    bool IsKeyboardEnabled() const { return keyboardEnabled_; }
    void SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
    // Whether clicking or tabbing may give it the keyboard focus.
    virtual bool AcceptsFocus() const { return false; }
    // Whether Enter, while it has the focus, is this control's to act on (a push button) rather
    // than the window's default action.
    virtual bool ActivatesOnEnter() const { return false; }
    // What a screen reader is told this control is; None keeps it from the reader.
    virtual AccessibleRole GetAccessibleRole() const { return AccessibleRole::None; }
    bool IsFocused() const { return focused_; }
    void SetFocus();

    // Geometry (LayoutItem): attributes at 100 %, getters at the window's scale.
    bool IsFloat() const override { return geometry_.isFloat; }
    ControlGeometry GetScaledGeometry() const override;
    Size DesiredSize(Size available) override;
    void PlaceControl(const Rect& rect, bool invalidate) override;
    const Rect& GetPos() const { return item_; }
    const ControlGeometry& Geometry() const { return geometry_; }
    int GetFixedWidth() const;
    int GetFixedHeight() const;
    int ScalePercent() const;
    int Scaled(int value) const { return ScaleValue(value, ScalePercent()); }

    // Repaints the visible part of the control.
    void Invalidate();
    // Asks the parent (or the window, for the root) to lay out again.
    void NeedParentUpdate();

    // One attribute as the markup gives it. When the value names a registered style, the
    // style's attribute list is applied instead.
    void ApplyAttribute(std::wstring_view name, std::wstring_view value);
    // name="value" pairs, or the name of a registered style.
    void ApplyAttributeList(std::wstring_view list);
    virtual void SetAttribute(std::wstring_view name, std::wstring_view value);

    virtual void DoEvent(TEventUI& event);
    // The topmost visible, mouse-enabled control under `point` (this one or a descendant).
    virtual CControlUI* FindControlAt(Point point);
    // Calls `visit` for this control and every descendant, parents first.
    virtual void ForEach(const std::function<void(CControlUI&)>& visit);

    void DoPaint(DrawSurface& surface, const Rect& paint);

    // The control's own notification hook: sees each notification it sends before the window does.
    std::function<void(TNotifyUI&)> OnNotify;

    // The virtual window its notifications are addressed to: its own "virtualwnd" or its parent's.
    std::wstring GetVirtualWnd() const;
    const std::wstring& GetUserData() const { return userData_; }
    const std::wstring& GetToolTip() const { return toolTip_; }

protected:
    virtual void PaintContent(DrawSurface& surface, const Rect& paint);
    // Painting while high contrast is on: the system's colours in place of the skin's colours and
    // pictures. A control with a background fills it with the window colour.
    virtual void PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors);
    // The system's colours while high contrast is on; null otherwise.
    const SystemColors* HighContrastColors() const;
    virtual void PaintBkColor(DrawSurface& surface);
    virtual void PaintBkImage(DrawSurface& surface, const Rect& paint);
    virtual void PaintStatusImage(DrawSurface& surface, const Rect& paint);
    virtual void PaintForeColor(DrawSurface& surface);
    virtual void PaintForeImage(DrawSurface& surface, const Rect& paint);
    virtual void PaintText(DrawSurface& surface);
    virtual void PaintBorder(DrawSurface& surface);
    // Draws an image (an unset one draws nothing); false when it names an image that does not load.
    bool DrawImage(DrawSurface& surface, const Rect& paint, const ImageDescription& image);
    // True only when `image` is set and was drawn: a state without its own look falls back to
    // the next one.
    bool DrewStateImage(DrawSurface& surface, const Rect& paint, const ImageDescription& image);
    // Asks the window to send a notification from this control now.
    void Notify(const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0);
    // Called when the geometry changed: the parent lays out again.
    void GeometryChanged() { NeedParentUpdate(); }
    virtual void OnFocusChanged() { Invalidate(); }
    // Whether painting shows the control as focused.
    virtual bool ShowsFocus() const { return focused_; }

    CPaintManagerUI* manager_ = nullptr;
    CControlUI* parent_ = nullptr;
    std::wstring name_;
    std::wstring text_;
    Rect item_;
    ControlGeometry geometry_;
    bool visible_ = true;
    bool enabled_ = true;
    bool mouseEnabled_ = true;
    bool keyboardEnabled_ = true;
    bool focused_ = false;
    bool contextMenu_ = false;
    bool initialised_ = false;
    bool placing_ = false;

    std::uint32_t bkColor_ = 0;
    std::uint32_t bkColor2_ = 0;
    std::uint32_t bkColor3_ = 0;
    bool horizontalGradient_ = false;
    std::uint32_t foreColor_ = 0;
    std::uint32_t borderColor_ = 0;
    std::uint32_t focusBorderColor_ = 0;
    int borderSize_ = 0;
    Rect sideBorders_;  // left, top, right, bottom widths
    Size borderRound_;
    LineStyle borderStyle_ = LineStyle::Solid;
    ImageDescription bkImage_;
    ImageDescription foreImage_;
    std::wstring userData_;
    std::wstring toolTip_;
    std::wstring virtualWnd_;
};

}  // namespace SkinUI
