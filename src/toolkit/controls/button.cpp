/*
 * Gives a label button behaviour: hover, press and focus looks, mouse and keyboard activation, and
 * a click notice that can also switch a named tab layout. COptionUI adds a selected state, with
 * one selection per named group, and CCheckBoxUI builds on it. Mouse events only move bits in
 * state_. Painting reads PaintState and draws the first look it has for the current state, from
 * highest to lowest priority. A single strip image can supply several looks: it is cut into parts
 * when the control is first initialised through SetManager, or when a strip attribute changes
 * afterwards, and only when no explicit normal or selected image was given.
 */
#include "toolkit/controls/button.h"

#include <algorithm>

#include "toolkit/attributes/attribute_values.h"
#include "toolkit/attributes/text_style.h"
#include "toolkit/controls/container.h"
#include "toolkit/image/derived_descriptions.h"
#include "toolkit/platform/win32_geometry.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {
namespace {

// Used so that a button with the mouse disabled passes these events on to its parent untouched.
bool IsMouseEvent(EventType type) {
    switch (type) {
        case EventType::MouseEnter:
        case EventType::MouseLeave:
        case EventType::MouseMove:
        case EventType::ButtonDown:
        case EventType::DoubleClick:
        case EventType::ButtonUp:
            return true;
        default:
            return false;
    }
}

// Cuts a strip of `count` parts into the looks it provides: the first part is the normal look,
// the second the hot one (and the pushed one unless a third follows), the third the pushed one
// and the fourth, where wanted, the disabled one. Looks the strip has no part for stay as they
// are; a strip that cannot be loaded leaves the looks it would provide unset.
void CutStateStrip(const ImageDescription& strip, int count, std::optional<Size> size, int scale,
                   ImageDescription& normal, ImageDescription& hot, ImageDescription& pushed,
                   ImageDescription* disabled) {
    // Without a size (the strip image was not found), every look the strip would provide becomes
    // an empty description. With count 2: normal is part 0, and hot and pushed are both part 1.
    // With count 3, pushed becomes part 2. The disabled look needs count 4 and a non-null target.
    const auto part = [&](int index) { return size ? StripPart(strip, index, count, *size, scale) : ImageDescription{}; };
    normal = part(0);
    if (count >= 2) hot = pushed = part(1);
    if (count >= 3) pushed = part(2);
    if (count >= 4 && disabled != nullptr) *disabled = part(3);
}

}  // namespace

CButtonUI::CButtonUI() { textStyle_ = kTextSingleLine | kTextVCenter | kTextCenter; }

// Every branch handled here ends in Invalidate; names this class does not know go to the label
// instead.
void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"normalimage")) {
        normalImage_ = ParseImageDescription(value);
        // Cutting only refills normalImage_ when the new value is not set, because CutStateStrips
        // skips when a normal image exists.
        if (initialised_) CutStateStrips();
    } else if (EqualsNoCase(name, L"hotimage")) {
        hotImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"pushedimage")) {
        pushedImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"focusedimage")) {
        focusedImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"disabledimage")) {
        disabledImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"hotforeimage")) {
        hotForeImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"stateimage")) {
        stateImage_ = ParseImageDescription(value);
        // Clears the normal image so CutStateStrips, which skips when one is set, can fill it from
        // the new strip.
        normalImage_ = {};
        if (initialised_) CutStateStrips();
    } else if (EqualsNoCase(name, L"statecount")) {
        // A negative or unparsable count is ignored; 0 turns cutting off.
        AssignNonNegative(stateCount_, value);
        if (initialised_) CutStateStrips();
    } else if (EqualsNoCase(name, L"hottextcolor")) {
        AssignColor(hotTextColor_, value);
    } else if (EqualsNoCase(name, L"pushedtextcolor")) {
        AssignColor(pushedTextColor_, value);
    } else if (EqualsNoCase(name, L"focusedtextcolor")) {
        AssignColor(focusedTextColor_, value);
    } else if (EqualsNoCase(name, L"hotbkcolor")) {
        AssignColor(hotBkColor_, value);
    } else if (EqualsNoCase(name, L"pushedbkcolor")) {
        AssignColor(pushedBkColor_, value);
    } else if (EqualsNoCase(name, L"bindtabindex")) {
        // Any parsable number is taken, but Activate only switches tabs for indexes of 0 or more.
        if (const auto index = TryParseInt(value)) bindTabIndex_ = *index;
    } else if (EqualsNoCase(name, L"bindtablayoutname")) {
        bindTabLayoutName_.assign(value);
    } else {
        CLabelUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

// Half-open: for an item spanning 0–100, x = 100 is outside.
bool CButtonUI::IsPointInside(Point point) const {
    return point.x >= item_.left && point.x < item_.right && point.y >= item_.top && point.y < item_.bottom;
}

void CButtonUI::DoEvent(TEventUI& event) {
    // The whole event goes to the parent and the button's state stays as it was.
    if (!mouseEnabled_ && IsMouseEvent(event.type)) {
        if (parent_ != nullptr) parent_->DoEvent(event);
        return;
    }
    switch (event.type) {
        case EventType::KeyDown:
            // Space activates whenever the keyboard is enabled. Enter also needs the button to be
            // enabled and visible. Other keys fall through to the label.
            if (keyboardEnabled_ && (event.key == VK_SPACE || (event.key == VK_RETURN && ActivatesOnEnter()))) {
                Activate();
                return;
            }
            break;
        case EventType::ButtonDown:
        // A double click is handled as a second press.
        case EventType::DoubleClick:
            if (IsEnabled() && IsPointInside(FromPOINT(event.mouse))) {
                // Captured marks that the press began on this button, so later moves and the
                // release are acted on only for this press.
                state_ |= kStatePushed | kStateCaptured;
                Invalidate();
            }
            return;
        case EventType::MouseMove:
            if (state_ & kStateCaptured) {
                // Dragging out shows the button released, and dragging back shows it pushed again,
                // while the capture lasts.
                if (IsPointInside(FromPOINT(event.mouse))) {
                    state_ |= kStatePushed;
                } else {
                    state_ &= ~kStatePushed;
                }
                Invalidate();
            }
            return;
        case EventType::ButtonUp:
            if (state_ & kStateCaptured) {
                state_ &= ~(kStatePushed | kStateCaptured);
                Invalidate();
                // Releasing outside cancels the click. The capture is cleared before Activate
                // runs, so nothing it triggers sees a half-finished press.
                if (IsPointInside(FromPOINT(event.mouse))) Activate();
            }
            return;
        case EventType::MouseEnter:
            // A disabled button neither gains nor loses the hot bit.
            if (IsEnabled()) {
                state_ |= kStateHot;
                Invalidate();
            }
            return;
        case EventType::MouseLeave:
            if (IsEnabled()) {
                state_ &= ~kStateHot;
                Invalidate();
            }
            return;
        default:
            break;
    }
    // Events not consumed above, including keys other than activation keys, get the label's
    // handling.
    CLabelUI::DoEvent(event);
}

// A button with any fill (normal image, state strip, background colour or image) is reported as a
// push button. A text-only button is reported as a link.
AccessibleRole CButtonUI::GetAccessibleRole() const {
    return normalImage_.IsSet() || stateImage_.IsSet() || bkColor_ != 0 || bkImage_.IsSet() ? AccessibleRole::PushButton
                                                                                            : AccessibleRole::Link;
}

bool CButtonUI::ActivatesOnEnter() const { return keyboardEnabled_ && IsEnabled() && IsVisibleOnScreen(); }

// Returns false without notifying when the button is hidden or disabled. The click notice is sent
// before any tab switch.
bool CButtonUI::Activate() {
    if (!IsVisibleOnScreen() || !IsEnabled()) return false;
    Notify(L"click");
    if (manager_ != nullptr && bindTabIndex_ >= 0 && !bindTabLayoutName_.empty()) {
        // The tab layout is found by name through the manager. Nothing happens if no control has
        // that name or it is not a tab layout.
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(manager_->FindControlByName(bindTabLayoutName_))) {
            tabs->SelectTab(bindTabIndex_);
        }
    }
    return true;
}

unsigned CButtonUI::PaintState() const {
    unsigned state = state_ & (kStateHot | kStatePushed);
    if (ShowsFocus()) state |= kStateFocused;
    if (!IsEnabled()) state |= kStateDisabled;
    if (manager_ != nullptr && !manager_->IsWindowEnabled()) state &= kStateDisabled;
    return state;
}

// Strips are cut exactly once, on the change to initialised, because their size comes from the
// manager's image lookup.
void CButtonUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    const bool wasInitialised = initialised_;
    CLabelUI::SetManager(manager, parent, init);
    if (!wasInitialised && initialised_) CutStateStrips();
}

// Null without a manager or when the strip image cannot be found, which leaves the strip's looks
// unset.
std::optional<Size> CButtonUI::StripSize(const ImageDescription& strip) const {
    if (manager_ == nullptr) return std::nullopt;
    const DecodedImage* image = manager_->Painting().FindImage(strip.name, strip.resourceType, 0);
    if (image == nullptr) return std::nullopt;
    return Size{image->width, image->height};
}

void CButtonUI::CutStateStrips() {
    // Skipped when a normal image was given explicitly, the count is 0 or less, or there is no
    // strip.
    if (normalImage_.IsSet() || stateCount_ <= 0 || !stateImage_.IsSet()) return;
    CutStateStrip(stateImage_, stateCount_, StripSize(stateImage_), ScalePercent(), normalImage_, hotImage_,
                  pushedImage_, &disabledImage_);
}

// Looks are tried in order: disabled, pushed, hot, then focused (only when not hot). A look that
// is not drawn passes on to the next one, ending at the normal image.
void CButtonUI::PaintStatusImage(DrawSurface& surface, const Rect& paint) {
    const unsigned state = PaintState();
    if ((state & kStateDisabled) && DrewStateImage(surface, paint, disabledImage_)) return;
    if ((state & kStatePushed) && DrewStateImage(surface, paint, pushedImage_)) return;
    if (state & kStateHot) {
        if (DrewStateImage(surface, paint, hotImage_)) return;
    } else if ((state & kStateFocused) && DrewStateImage(surface, paint, focusedImage_)) {
        return;
    }
    DrawImage(surface, paint, normalImage_);
    // The overlay is reached only when no state image was drawn. Pushed beats hot, and a colour of
    // 0 means no overlay.
    if (const std::uint32_t overlay = (state & kStatePushed) ? pushedBkColor_ : (state & kStateHot) ? hotBkColor_ : 0) {
        surface.FillRect(item_, overlay);
    }
}

void CButtonUI::PaintForeImage(DrawSurface& surface, const Rect& paint) {
    if ((PaintState() & kStateHot) && hotForeImage_.IsSet()) {
        DrawImage(surface, paint, hotForeImage_);
        return;
    }
    CLabelUI::PaintForeImage(surface, paint);
}

// Pushed beats hot, which beats focused. A colour of 0 counts as unset and falls through to the
// base colour.
void CButtonUI::PaintText(DrawSurface& surface) {
    const unsigned state = PaintState();
    std::uint32_t color = BaseTextColor();
    if ((state & kStatePushed) && pushedTextColor_ != 0) {
        color = pushedTextColor_;
    } else if ((state & kStateHot) && hotTextColor_ != 0) {
        color = hotTextColor_;
    } else if ((state & kStateFocused) && focusedTextColor_ != 0) {
        color = focusedTextColor_;
    }
    DrawTextIn(surface, text_, color);
}

bool CButtonUI::ShowsFocus() const {
    // Focus is drawn only while the window shows keyboard cues; without a manager it is shown
    // whenever the button has focus.
    return focused_ && (manager_ == nullptr || manager_->Controls().KeyboardCuesShown());
}

void CButtonUI::PaintBorder(DrawSurface& surface) {
    CLabelUI::PaintBorder(surface);
    const bool skinHasFocusLook = focusedImage_.IsSet() || focusedTextColor_ != 0 || focusBorderColor_ != 0;
    // The dotted rectangle is drawn only when the skin defines no focus look of its own (image,
    // text colour or border colour).
    if (skinHasFocusLook || !ShowsFocus()) return;
    PaintFocusRectangle(surface, BaseTextColor());
}

void CButtonUI::PaintFocusRectangle(DrawSurface& surface, std::uint32_t color) const {
    const int inset = Scaled(2);
    const Rect frame{item_.left + inset, item_.top + inset, item_.right - inset, item_.bottom - inset};
    // Nothing is drawn when the control is too small to hold the inset frame.
    if (frame.IsEmpty()) return;
    // One pixel at every scale: the system draws a wider pen solid, not dotted.
    surface.DrawRoundFrame(frame, 1, {}, color, LineStyle::Dot);
}

// Push-button-like buttons get a face fill and a frame, highlighted while hot or pushed and
// enabled. Link-like buttons draw only their text, in the hot-light colour. Disabled text is
// always grey.
void CButtonUI::PaintHighContrast(DrawSurface& surface, const Rect&, const SystemColors& colors) {
    const unsigned state = PaintState();
    std::uint32_t text = colors.hotLight;
    if (GetAccessibleRole() == AccessibleRole::PushButton) {
        const bool active = (state & (kStateHot | kStatePushed)) != 0 && !(state & kStateDisabled);
        surface.FillRect(item_, active ? colors.highlight : colors.buttonFace);
        surface.DrawFrame(item_, std::max(1, Scaled(1)), (state & kStateDisabled) ? colors.grayText : colors.buttonText);
        text = active ? colors.highlightText : colors.buttonText;
    }
    if (state & kStateDisabled) text = colors.grayText;
    DrawTextIn(surface, text_, text);
    if (ShowsFocus()) PaintFocusRectangle(surface, text);
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"group")) {
        group_.assign(value);
    } else if (EqualsNoCase(name, L"selected")) {
        // Goes through SetSelected, so a selected option in a group deselects the others and
        // notifies, once a manager is set.
        SetSelected(IsTrue(value));
    } else if (EqualsNoCase(name, L"selectedimage")) {
        selectedImage_ = ParseImageDescription(value);
        if (initialised_) CutStateStrips();
    } else if (EqualsNoCase(name, L"selectedhotimage")) {
        selectedHotImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"selectedpushedimage")) {
        selectedPushedImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"selectedforeimage")) {
        selectedForeImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"selectedstateimage")) {
        selectedStateImage_ = ParseImageDescription(value);
        selectedImage_ = {};
        if (initialised_) CutStateStrips();
    } else if (EqualsNoCase(name, L"selectedstatecount")) {
        AssignNonNegative(selectedStateCount_, value);
        if (initialised_) CutStateStrips();
    } else if (EqualsNoCase(name, L"selectedbkcolor")) {
        AssignColor(selectedBkColor_, value);
    } else if (EqualsNoCase(name, L"selectedtextcolor")) {
        AssignColor(selectedTextColor_, value);
    } else {
        CButtonUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

// An option outside a group toggles. A grouped option only selects, so clicking the selected one
// keeps it selected.
bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    SetSelected(group_.empty() ? !selected_ : true);
    return true;
}

void COptionUI::SetSelected(bool selected) {
    // The early return also ends the chain when group members are deselected through this same
    // method.
    if (selected_ == selected) return;
    selected_ = selected;
    if (manager_ != nullptr) {
        // Without a manager, the flag changes silently and the group is not touched.
        if (!group_.empty()) {
            if (selected_) {
                manager_->Controls().ForEachOptionInGroup(group_, [this](COptionUI& other) {
                    if (&other != this) other.SetSelected(false);
                });
                // In a group only the newly selected option notifies; the members being deselected
                // do not, since their selected_ is false by then.
                Notify(L"selectchanged", SelectionNotifyParam());
            }
        } else {
            Notify(L"selectchanged", SelectionNotifyParam());
        }
    }
    Invalidate();
}

// The selected colour is painted over the ordinary background.
void COptionUI::PaintBkColor(DrawSurface& surface) {
    CButtonUI::PaintBkColor(surface);
    if (selected_ && selectedBkColor_ != 0) surface.FillRect(item_, selectedBkColor_);
}

// Selected looks are tried pushed, then hot, then plain selected. Without any of them, the
// button's own looks are used.
void COptionUI::PaintStatusImage(DrawSurface& surface, const Rect& paint) {
    if (!selected_) {
        CButtonUI::PaintStatusImage(surface, paint);
        return;
    }
    const unsigned state = PaintState();
    if ((state & kStatePushed) && DrewStateImage(surface, paint, selectedPushedImage_)) return;
    if ((state & kStateHot) && DrewStateImage(surface, paint, selectedHotImage_)) return;
    if (DrewStateImage(surface, paint, selectedImage_)) return;
    CButtonUI::PaintStatusImage(surface, paint);
}

// The selected strip gives no disabled look, so the button's disabled look serves both states.
void COptionUI::CutStateStrips() {
    CButtonUI::CutStateStrips();
    if (selectedImage_.IsSet() || selectedStateCount_ <= 0 || !selectedStateImage_.IsSet()) return;
    CutStateStrip(selectedStateImage_, selectedStateCount_, StripSize(selectedStateImage_), ScalePercent(),
                  selectedImage_, selectedHotImage_, selectedPushedImage_, nullptr);
}

void COptionUI::PaintForeImage(DrawSurface& surface, const Rect& paint) {
    if (selected_ && selectedForeImage_.IsSet()) {
        DrawImage(surface, paint, selectedForeImage_);
        return;
    }
    CButtonUI::PaintForeImage(surface, paint);
}

void COptionUI::PaintText(DrawSurface& surface) {
    if (selected_ && selectedTextColor_ != 0) {
        DrawTextIn(surface, text_, selectedTextColor_);
        return;
    }
    CButtonUI::PaintText(surface);
}

void CCheckBoxUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Returns without Invalidate, since the flag only changes what activation does.
    if (EqualsNoCase(name, L"EnableAutoCheck")) {
        autoCheck_ = IsTrue(value);
        return;
    }
    COptionUI::SetAttribute(name, value);
}

void CCheckBoxUI::PaintHighContrast(DrawSurface& surface, const Rect&, const SystemColors& colors) {
    const std::uint32_t ink = IsEnabled() ? colors.windowText : colors.grayText;
    const int side = Scaled(16);
    // The box is centred vertically: an item 30 high with a 16-pixel box starts 7 pixels down.
    const int top = item_.top + (item_.Height() - side) / 2;
    const Rect box{item_.left, top, item_.left + side, top + side};
    surface.DrawFrame(box, std::max(1, Scaled(1)), ink);
    const int inset = Scaled(4);
    if (IsSelected()) surface.FillRect({box.left + inset, box.top + inset, box.right - inset, box.bottom - inset}, ink);
    DrawTextIn(surface, text_, ink);
    if (ShowsFocus()) PaintFocusRectangle(surface, ink);
}

bool CCheckBoxUI::Activate() {
    // With auto-check, activation toggles or selects as an option does and sends both notices.
    // Otherwise only the click and "checkclick" notices go out, with the current selection as 1 or
    // 0, and the selection is left for the program to change.
    if (autoCheck_) return COptionUI::Activate();
    if (!CButtonUI::Activate()) return false;
    Notify(L"checkclick", selected_ ? 1 : 0);
    return true;
}

}  // namespace SkinUI
