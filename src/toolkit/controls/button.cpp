#include "toolkit/controls/button.h"

#include "toolkit/attributes/attribute_values.h"
#include "toolkit/attributes/text_style.h"
#include "toolkit/controls/container.h"
#include "toolkit/image/derived_descriptions.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {
namespace {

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

// Cuts a strip description into its parts; empty when the strip cannot be loaded.
std::wstring StripPart(DrawSurface& surface, const std::wstring& strip, int index, int count, int scale) {
    const ImageDescription d = ParseImageDescription(strip, {}, scale);
    const std::optional<Size> size = surface.ImageSize(d.name, d.resourceType);
    if (!size) return {};
    return StripPartDescription(d.name, d.resourceType, d.dest, index, count, *size, scale);
}

// Cuts a strip of `count` parts into the looks it provides: the first part is the normal look,
// the second the hot one (and the pushed one unless a third follows), the third the pushed one
// and the fourth, where wanted, the disabled one. Looks the strip has no part for stay as they are.
void CutStateStrip(DrawSurface& surface, const std::wstring& strip, int count, int scale, std::wstring& normal,
                   std::wstring& hot, std::wstring& pushed, std::wstring* disabled) {
    normal = StripPart(surface, strip, 0, count, scale);
    if (count >= 2) hot = pushed = StripPart(surface, strip, 1, count, scale);
    if (count >= 3) pushed = StripPart(surface, strip, 2, count, scale);
    if (count >= 4 && disabled != nullptr) *disabled = StripPart(surface, strip, 3, count, scale);
}

}  // namespace

CButtonUI::CButtonUI() { textStyle_ = kTextSingleLine | kTextVCenter | kTextCenter; }

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"normalimage")) {
        normalImage_.assign(value);
    } else if (EqualsNoCase(name, L"hotimage")) {
        hotImage_.assign(value);
    } else if (EqualsNoCase(name, L"pushedimage")) {
        pushedImage_.assign(value);
    } else if (EqualsNoCase(name, L"focusedimage")) {
        focusedImage_.assign(value);
    } else if (EqualsNoCase(name, L"disabledimage")) {
        disabledImage_.assign(value);
    } else if (EqualsNoCase(name, L"hotforeimage")) {
        hotForeImage_.assign(value);
    } else if (EqualsNoCase(name, L"stateimage")) {
        stateImage_.assign(value);
        normalImage_.clear();
    } else if (EqualsNoCase(name, L"statecount")) {
        AssignNonNegative(stateCount_, value);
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
        if (const auto index = TryParseInt(value)) bindTabIndex_ = *index;
    } else if (EqualsNoCase(name, L"bindtablayoutname")) {
        bindTabLayoutName_.assign(value);
    } else {
        CLabelUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

bool CButtonUI::IsPointInside(POINT point) const {
    return point.x >= item_.left && point.x < item_.right && point.y >= item_.top && point.y < item_.bottom;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (!mouseEnabled_ && IsMouseEvent(event.Type)) {
        if (parent_ != nullptr) parent_->DoEvent(event);
        return;
    }
    switch (event.Type) {
        case EventType::KeyDown:
            if (keyboardEnabled_ && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case EventType::ButtonDown:
        case EventType::DoubleClick:
            if (IsEnabled() && IsPointInside(event.ptMouse)) {
                state_ |= kStatePushed | kStateCaptured;
                Invalidate();
            }
            return;
        case EventType::MouseMove:
            if (state_ & kStateCaptured) {
                if (IsPointInside(event.ptMouse)) {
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
                if (IsPointInside(event.ptMouse)) Activate();
            }
            return;
        case EventType::MouseEnter:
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
    CLabelUI::DoEvent(event);
}

bool CButtonUI::Activate() {
    if (!IsVisibleOnScreen() || !IsEnabled()) return false;
    Notify(L"click");
    if (manager_ != nullptr && bindTabIndex_ >= 0 && !bindTabLayoutName_.empty()) {
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(manager_->FindControlByName(bindTabLayoutName_))) {
            tabs->SelectTab(bindTabIndex_);
        }
    }
    return true;
}

unsigned CButtonUI::PaintState() const {
    unsigned state = state_ & (kStateHot | kStatePushed);
    if (focused_) state |= kStateFocused;
    if (!IsEnabled()) state |= kStateDisabled;
    if (manager_ != nullptr && !manager_->IsWindowEnabled()) state &= kStateDisabled;
    return state;
}

void CButtonUI::SplitStateImage(DrawSurface& surface) {
    if (!normalImage_.empty() || stateCount_ <= 0 || stateImage_.empty()) return;
    CutStateStrip(surface, stateImage_, stateCount_, ScalePercent(), normalImage_, hotImage_, pushedImage_,
                  &disabledImage_);
}

void CButtonUI::PaintStatusImage(DrawSurface& surface, const Rect& paint) {
    SplitStateImage(surface);
    const unsigned state = PaintState();
    if ((state & kStateDisabled) && DrewStateImage(surface, paint, disabledImage_)) return;
    if ((state & kStatePushed) && DrewStateImage(surface, paint, pushedImage_)) return;
    if (state & kStateHot) {
        if (DrewStateImage(surface, paint, hotImage_)) return;
    } else if ((state & kStateFocused) && DrewStateImage(surface, paint, focusedImage_)) {
        return;
    }
    DrawImage(surface, paint, normalImage_);
    if (const std::uint32_t overlay = (state & kStatePushed) ? pushedBkColor_ : (state & kStateHot) ? hotBkColor_ : 0) {
        surface.FillRect(item_, overlay);
    }
}

void CButtonUI::PaintForeImage(DrawSurface& surface, const Rect& paint) {
    if ((PaintState() & kStateHot) && !hotForeImage_.empty()) {
        DrawImage(surface, paint, hotForeImage_);
        return;
    }
    CLabelUI::PaintForeImage(surface, paint);
}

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

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"group")) {
        group_.assign(value);
    } else if (EqualsNoCase(name, L"selected")) {
        SetSelected(IsTrue(value));
    } else if (EqualsNoCase(name, L"selectedimage")) {
        selectedImage_.assign(value);
    } else if (EqualsNoCase(name, L"selectedhotimage")) {
        selectedHotImage_.assign(value);
    } else if (EqualsNoCase(name, L"selectedpushedimage")) {
        selectedPushedImage_.assign(value);
    } else if (EqualsNoCase(name, L"selectedforeimage")) {
        selectedForeImage_.assign(value);
    } else if (EqualsNoCase(name, L"selectedstateimage")) {
        selectedStateImage_.assign(value);
        selectedImage_.clear();
    } else if (EqualsNoCase(name, L"selectedstatecount")) {
        AssignNonNegative(selectedStateCount_, value);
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

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    SetSelected(group_.empty() ? !selected_ : true);
    return true;
}

void COptionUI::SetSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    if (manager_ != nullptr) {
        if (!group_.empty()) {
            if (selected_) {
                manager_->ForEachOptionInGroup(group_, [this](COptionUI& other) {
                    if (&other != this) other.SetSelected(false);
                });
                Notify(L"selectchanged", SelectionNotifyParam());
            }
        } else {
            Notify(L"selectchanged", SelectionNotifyParam());
        }
    }
    Invalidate();
}

void COptionUI::PaintBkColor(DrawSurface& surface) {
    CButtonUI::PaintBkColor(surface);
    if (selected_ && selectedBkColor_ != 0) surface.FillRect(item_, selectedBkColor_);
}

void COptionUI::PaintStatusImage(DrawSurface& surface, const Rect& paint) {
    if (!selected_) {
        CButtonUI::PaintStatusImage(surface, paint);
        return;
    }
    if (selectedImage_.empty() && selectedStateCount_ > 0 && !selectedStateImage_.empty()) {
        CutStateStrip(surface, selectedStateImage_, selectedStateCount_, ScalePercent(), selectedImage_,
                      selectedHotImage_, selectedPushedImage_, nullptr);
    }
    const unsigned state = PaintState();
    if ((state & kStatePushed) && DrewStateImage(surface, paint, selectedPushedImage_)) return;
    if ((state & kStateHot) && DrewStateImage(surface, paint, selectedHotImage_)) return;
    if (DrewStateImage(surface, paint, selectedImage_)) return;
    CButtonUI::PaintStatusImage(surface, paint);
}

void COptionUI::PaintForeImage(DrawSurface& surface, const Rect& paint) {
    if (selected_ && !selectedForeImage_.empty()) {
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
    if (EqualsNoCase(name, L"EnableAutoCheck")) {
        autoCheck_ = IsTrue(value);
        return;
    }
    COptionUI::SetAttribute(name, value);
}

bool CCheckBoxUI::Activate() {
    if (autoCheck_) return COptionUI::Activate();
    if (!CButtonUI::Activate()) return false;
    Notify(L"checkclick", selected_ ? 1 : 0);
    return true;
}

}  // namespace SkinUI
