/*
 * Base control behaviour: attachment to a paint manager, name registration, attribute parsing,
 * visibility and enabled state, invalidation, hit testing, event bubbling and the fixed painting
 * pipeline. SetManager registers the name and calls OnControlInit at most once, on the first call
 * that has a manager and init set; SetName registers again only after that point. Attribute
 * setters write fields and then invalidate. PlaceControl and Invalidate clip the dirty area by
 * ancestor rectangles before they hand it to the manager. DoPaint applies the rounded-corner clip,
 * then PaintContent either runs the high-contrast path or runs the overridable steps in order:
 * background colour, background image, state image, fore colour, fore image, text, border.
 */
#include "toolkit/controls/control.h"

#include "toolkit/attributes/attribute_values.h"
#include "toolkit/image/image_description.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {

CControlUI::~CControlUI() {
    // Only an attached control reports its destruction to the manager.
    if (manager_ != nullptr) manager_->ReleaseControl(this);
}

void CControlUI::SetName(std::wstring_view name) {
    if (name_ == name) return;
    // The old name is dropped at once, but the new one is registered only after initialisation,
    // which matches the registration in SetManager.
    if (manager_ != nullptr) manager_->Controls().UnregisterName(this);
    name_.assign(name);
    if (manager_ != nullptr && initialised_) manager_->Controls().RegisterName(this);
}

void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    manager_ = manager;
    parent_ = parent;
    // initialised_ latches. A later SetManager with init set, as on re-parenting, only updates the
    // manager and parent, so OnControlInit runs once.
    if (init && manager != nullptr && !initialised_) {
        initialised_ = true;
        manager->Controls().RegisterName(this);
        OnControlInit();
    }
}

void CControlUI::SetText(std::wstring_view text) {
    if (text_ == text) return;
    text_.assign(text);
    Invalidate();
}

void CControlUI::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (!visible && manager_ != nullptr) manager_->Controls().ForgetHiddenControls(this);
    // Showing or hiding a control changes the space it takes, so the manager is asked for a new
    // layout.
    NeedParentUpdate();
    Invalidate();
}

bool CControlUI::IsVisibleOnScreen() const {
    // A single hidden ancestor is enough to make the control count as off screen.
    for (const CControlUI* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return true;
}

void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

void CControlUI::SetFocus() {
    if (manager_ != nullptr) manager_->Controls().SetFocus(this);
}

// A detached control uses 100 percent, so its sizes stay unscaled.
int CControlUI::ScalePercent() const { return manager_ != nullptr ? manager_->ScalePercent() : 100; }

ControlGeometry CControlUI::GetScaledGeometry() const { return ScaledGeometry(geometry_, ScalePercent()); }

Size CControlUI::DesiredSize(Size) { return {GetFixedWidth(), GetFixedHeight()}; }

int CControlUI::GetFixedWidth() const { return Scaled(geometry_.fixedWidth); }
int CControlUI::GetFixedHeight() const { return Scaled(geometry_.fixedHeight); }

void CControlUI::PlaceControl(const Rect& requested, bool invalidate) {
    Rect rect = requested;
    // A rectangle with negative width or height collapses to zero size at its left or top edge.
    // For example, {10,0,5,20} becomes {10,0,10,20}.
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    // On first placement the old rectangle is empty, so only the new area is repainted. Later, the
    // union of old and new covers both where the control was and where it now is.
    const Rect old = item_.IsEmpty() ? rect : item_;
    item_ = rect;
    // While placing_ is set, a nested PlaceControl still stores its rectangle but does not
    // invalidate.
    if (manager_ == nullptr || placing_) return;
    placing_ = true;
    if (invalidate && visible_) {
        Rect area{std::min(old.left, rect.left), std::min(old.top, rect.top), std::max(old.right, rect.right),
                  std::max(old.bottom, rect.bottom)};
        // Each visible ancestor clips the area. The walk stops at a hidden ancestor, or as soon as
        // the area becomes empty.
        for (const CControlUI* p = parent_; p != nullptr && !area.IsEmpty(); p = p->parent_) {
            if (!p->visible_) break;
            area = Intersection(area, p->item_);
        }
        if (!area.IsEmpty()) manager_->Invalidate(area);
    }
    placing_ = false;
}

void CControlUI::Invalidate() {
    // Detached controls, and controls under a hidden ancestor, repaint nothing.
    if (manager_ == nullptr || !IsVisibleOnScreen()) return;
    Rect area = item_;
    for (const CControlUI* p = parent_; p != nullptr && !area.IsEmpty(); p = p->parent_) area = Intersection(area, p->item_);
    if (!area.IsEmpty()) manager_->Invalidate(area);
}

void CControlUI::NeedParentUpdate() {
    if (manager_ != nullptr) manager_->NeedLayout();
}

void CControlUI::ApplyAttribute(std::wstring_view name, std::wstring_view value) {
    if (manager_ != nullptr) {
        // The value is first looked up as a style name. On a match, that style's whole attribute
        // list is applied in place of setting `name`.
        if (const std::wstring* style = manager_->Painting().FindStyle(value)) {
            const std::wstring list = *style;  // the style may be replaced while it is applied
            ApplyAttributeList(list);
            return;
        }
    }
    SetAttribute(name, value);
}

void CControlUI::ApplyAttributeList(std::wstring_view list) {
    if (manager_ != nullptr) {
        // Attributes inside a style are set directly and are not looked up again, so one style
        // cannot pull in another.
        if (const std::wstring* style = manager_->Painting().FindStyle(list)) {
            const std::wstring styleList = *style;
            for (const auto& [name, value] : ParseAttributeList(styleList)) SetAttribute(name, value);
            return;
        }
    }
    for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Geometry attributes are tried first. The remaining names are matched without regard to case,
    // and an unknown name changes nothing except to trigger the final invalidate.
    if (ApplyGeometryAttribute(geometry_, name, value) == AttributeMatch::Applied) {
        GeometryChanged();
    } else if (EqualsNoCase(name, L"name")) {
        SetName(value);
    } else if (EqualsNoCase(name, L"text")) {
        SetText(value);
    } else if (EqualsNoCase(name, L"tooltip")) {
        toolTip_.assign(value);
    } else if (EqualsNoCase(name, L"userdata")) {
        userData_.assign(value);
    } else if (EqualsNoCase(name, L"virtualwnd")) {
        virtualWnd_.assign(value);
    } else if (EqualsNoCase(name, L"visible")) {
        SetVisible(IsTrue(value));
    } else if (EqualsNoCase(name, L"enabled")) {
        SetEnabled(IsTrue(value));
    } else if (EqualsNoCase(name, L"mouse")) {
        SetMouseEnabled(IsTrue(value));
    } else if (EqualsNoCase(name, L"keyboard")) {
        SetKeyboardEnabled(IsTrue(value));
    } else if (EqualsNoCase(name, L"menu")) {
        contextMenu_ = IsTrue(value);
    } else if (EqualsNoCase(name, L"bkcolor") || EqualsNoCase(name, L"bkcolor1")) {
        AssignColor(bkColor_, value);
    } else if (EqualsNoCase(name, L"bkcolor2")) {
        AssignColor(bkColor2_, value);
    } else if (EqualsNoCase(name, L"bkcolor3")) {
        AssignColor(bkColor3_, value);
    } else if (EqualsNoCase(name, L"gradient")) {
        horizontalGradient_ = EqualsNoCase(value, L"hor");
    } else if (EqualsNoCase(name, L"forecolor")) {
        AssignColor(foreColor_, value);
    } else if (EqualsNoCase(name, L"bordercolor")) {
        AssignColor(borderColor_, value);
    } else if (EqualsNoCase(name, L"focusbordercolor")) {
        AssignColor(focusBorderColor_, value);
    } else if (EqualsNoCase(name, L"bordersize")) {
        AssignNonNegative(borderSize_, value);
    } else if (EqualsNoCase(name, L"leftbordersize")) {
        AssignNonNegative(sideBorders_.left, value);
    } else if (EqualsNoCase(name, L"topbordersize")) {
        AssignNonNegative(sideBorders_.top, value);
    } else if (EqualsNoCase(name, L"rightbordersize")) {
        AssignNonNegative(sideBorders_.right, value);
    } else if (EqualsNoCase(name, L"bottombordersize")) {
        AssignNonNegative(sideBorders_.bottom, value);
    } else if (EqualsNoCase(name, L"borderround")) {
        if (const std::optional<Size> round = TryParseSize(value)) borderRound_ = *round;
    } else if (EqualsNoCase(name, L"borderstyle")) {
        const std::optional<int> style = TryParseInt(value);
        // Values that do not parse, or that fall outside the LineStyle range from Solid to
        // InsideFrame, keep the current style.
        if (style && *style >= static_cast<int>(LineStyle::Solid) && *style <= static_cast<int>(LineStyle::InsideFrame)) {
            borderStyle_ = static_cast<LineStyle>(*style);
        }
    } else if (EqualsNoCase(name, L"bkimage")) {
        bkImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"foreimage")) {
        foreImage_ = ParseImageDescription(value);
    }
    // Every attribute, recognised or not, ends in a repaint of the control.
    Invalidate();
}

void CControlUI::DoEvent(TEventUI& event) {
    // Focus changes are handled here and are not passed on to the parent.
    if (event.type == EventType::SetFocus) {
        focused_ = true;
        OnFocusChanged();
    } else if (event.type == EventType::KillFocus) {
        focused_ = false;
        OnFocusChanged();
    } else if (event.type == EventType::SetCursor) {
        ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    } else if (event.type == EventType::ContextMenu && contextMenu_) {
        // MAKELPARAM puts the mouse x in the low word and y in the high word.
        Notify(L"menu", 0, MAKELPARAM(event.mouse.x, event.mouse.y));
    } else if (parent_ != nullptr && event.type != EventType::Timer) {
        parent_->DoEvent(event);
    }
}

CControlUI* CControlUI::FindControlAt(Point point) {
    // Unlike a container, a control that ignores the mouse is left out of hit testing entirely.
    if (!visible_ || !mouseEnabled_) return nullptr;
    const Rect& r = item_;
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) return nullptr;
    return this;
}

void CControlUI::ForEach(const std::function<void(CControlUI&)>& visit) { visit(*this); }

std::wstring CControlUI::GetVirtualWnd() const {
    // The control's own virtualwnd, or failing that the nearest ancestor's non-empty one, is
    // returned; the result is empty when none is set.
    for (const CControlUI* c = this; c != nullptr; c = c->parent_) {
        if (!c->virtualWnd_.empty()) return c->virtualWnd_;
    }
    return {};
}

void CControlUI::Notify(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
    if (manager_ != nullptr) manager_->SendNotification(this, type, wParam, lParam, false);
}

void CControlUI::DoPaint(DrawSurface& surface, const Rect& paint) {
    if (!Intersects(item_, paint)) return;
    const Size round{Scaled(borderRound_.cx), Scaled(borderRound_.cy)};
    const bool rounded = round.cx > 0 || round.cy > 0;
    // The rounding clip is pushed only when a scaled radius is positive. It is popped right after
    // the content, so the clip stack stays balanced.
    if (rounded) surface.PushClip(item_, round);
    PaintContent(surface, paint);
    if (rounded) surface.PopClip();
}

const SystemColors* CControlUI::HighContrastColors() const {
    return manager_ != nullptr ? manager_->HighContrast() : nullptr;
}

void CControlUI::PaintHighContrast(DrawSurface& surface, const Rect&, const SystemColors& colors) {
    // Only controls that have a background colour or image get the window colour; all others stay
    // transparent.
    if (bkColor_ != 0 || bkImage_.IsSet()) surface.FillRect(item_, colors.window);
}

void CControlUI::PaintContent(DrawSurface& surface, const Rect& paint) {
    if (const SystemColors* colors = HighContrastColors()) {
        // In high contrast, PaintHighContrast replaces the whole skinned pipeline.
        PaintHighContrast(surface, paint, *colors);
        return;
    }
    PaintBkColor(surface);
    PaintBkImage(surface, paint);
    PaintStatusImage(surface, paint);
    PaintForeColor(surface);
    PaintForeImage(surface, paint);
    PaintText(surface);
    PaintBorder(surface);
}

void CControlUI::PaintBkColor(DrawSurface& surface) {
    // Zero means unset, so a colour value of zero is never filled. With no bkcolor2 the fill is
    // solid, with no bkcolor3 it is a two-stop gradient, and otherwise it is three stops split at
    // the middle. For example, left 0 and width 101 give a middle of 50, so the halves are 0–50
    // and 50–101.
    if (bkColor_ == 0) return;
    if (bkColor2_ == 0) {
        surface.FillRect(item_, bkColor_);
    } else if (bkColor3_ == 0) {
        surface.FillGradient(item_, bkColor_, bkColor2_, horizontalGradient_, 16);
    } else if (horizontalGradient_) {
        const int middle = item_.left + item_.Width() / 2;
        surface.FillGradient({item_.left, item_.top, middle, item_.bottom}, bkColor_, bkColor2_, true, 8);
        surface.FillGradient({middle, item_.top, item_.right, item_.bottom}, bkColor2_, bkColor3_, true, 8);
    } else {
        const int middle = item_.top + item_.Height() / 2;
        surface.FillGradient({item_.left, item_.top, item_.right, middle}, bkColor_, bkColor2_, false, 8);
        surface.FillGradient({item_.left, middle, item_.right, item_.bottom}, bkColor2_, bkColor3_, false, 8);
    }
}

void CControlUI::PaintBkImage(DrawSurface& surface, const Rect& paint) { DrawImage(surface, paint, bkImage_); }

void CControlUI::PaintStatusImage(DrawSurface&, const Rect&) {}

void CControlUI::PaintForeColor(DrawSurface& surface) {
    if (foreColor_ != 0) surface.FillRect(item_, foreColor_);
}

void CControlUI::PaintForeImage(DrawSurface& surface, const Rect& paint) { DrawImage(surface, paint, foreImage_); }

void CControlUI::PaintText(DrawSurface&) {}

void CControlUI::PaintBorder(DrawSurface& surface) {
    if (borderColor_ == 0 && focusBorderColor_ == 0) return;
    const int size = Scaled(borderSize_);
    const Size round{Scaled(borderRound_.cx), Scaled(borderRound_.cy)};
    // The focus border colour is used only while focus is shown. A control with only a focus
    // border colour therefore draws no frame while unfocused.
    const bool focusColored = ShowsFocus() && focusBorderColor_ != 0;
    // A frame only for the focus is not drawn at all without it.
    if (!focusColored && borderColor_ == 0) return;
    const std::uint32_t color = focusColored ? focusBorderColor_ : borderColor_;
    // When both the border size and at least one scaled radius are 1 or more, the frame is rounded
    // and uses borderStyle_.
    if (size >= 1 && (round.cx >= 1 || round.cy >= 1)) {
        surface.DrawRoundFrame(item_, size, round, color, borderStyle_);
        return;
    }
    // Per-side widths apply only when no sized focus-coloured frame is being drawn. They paint in
    // borderColor_, so a control with only bottombordersize set draws a single strip along its
    // bottom.
    if (!(focusColored && size > 0)) {
        const Rect sides{Scaled(sideBorders_.left), Scaled(sideBorders_.top), Scaled(sideBorders_.right),
                         Scaled(sideBorders_.bottom)};
        if (sides.left > 0 || sides.top > 0 || sides.right > 0 || sides.bottom > 0) {
            const Rect& r = item_;
            if (sides.left > 0) surface.FillRect({r.left, r.top, r.left + sides.left, r.bottom}, borderColor_);
            if (sides.top > 0) surface.FillRect({r.left, r.top, r.right, r.top + sides.top}, borderColor_);
            if (sides.right > 0) surface.FillRect({r.right - sides.right, r.top, r.right, r.bottom}, borderColor_);
            if (sides.bottom > 0) surface.FillRect({r.left, r.bottom - sides.bottom, r.right, r.bottom}, borderColor_);
            return;
        }
    }
    // In every remaining case, a plain rectangular frame of the scaled border size is drawn in the
    // chosen colour.
    surface.DrawFrame(item_, size, color);
}

bool CControlUI::DrawImage(DrawSurface& surface, const Rect& paint, const ImageDescription& image) {
    // An unset image counts as drawn, so failure comes only from surface.DrawImage.
    if (!image.IsSet()) return true;
    return surface.DrawImage(image, item_, paint);
}

bool CControlUI::DrewStateImage(DrawSurface& surface, const Rect& paint, const ImageDescription& image) {
    // Unlike DrawImage, an unset image gives false here, so state painting can fall back to
    // another look.
    return image.IsSet() && DrawImage(surface, paint, image);
}

}  // namespace SkinUI
