/*
 * Sizes and paints text inside a control's rectangle minus its scaled padding, for the label and
 * the controls built on it. SetAttribute claims the text style, font, colour, padding and width
 * attributes and passes the rest to CControlUI. DesiredSize can measure the text to fix the width
 * and otherwise takes the height from the font. BaseTextColor and TextRect are shared with
 * subclasses such as the edit that paint their own text.
 */
#include "toolkit/controls/label.h"

#include "toolkit/attributes/attribute_values.h"
#include "toolkit/attributes/text_style.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {

// Example: a 16-pixel font gives a 20-pixel label.
int LabelDefaultHeight(int fontHeight) { return fontHeight + 4; }

CLabelUI::CLabelUI() : textStyle_(kLabelDefaultTextStyle) {}

void CLabelUI::SetTextColor(std::uint32_t color) {
    textColor_ = color;
    Invalidate();
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Text style attributes repaint at once; the others only store their value, except
    // autocalcwidth, which asks the parent to lay out again.
    if (ApplyTextStyleAttribute(textStyle_, name, value)) {
        Invalidate();
    } else if (EqualsNoCase(name, L"font")) {
        if (const std::optional<int> font = TryParseInt(value)) font_ = *font;
    } else if (EqualsNoCase(name, L"textcolor")) {
        AssignColor(textColor_, value);
    } else if (EqualsNoCase(name, L"disabledtextcolor")) {
        AssignColor(disabledTextColor_, value);
    } else if (EqualsNoCase(name, L"textpadding")) {
        if (const auto padding = TryParseQuad(value)) textPadding_ = *padding;
    } else if (EqualsNoCase(name, L"showhtml")) {
        showHtml_ = IsTrue(value);
    } else if (EqualsNoCase(name, L"autocalcwidth")) {
        autoCalcWidth_ = IsTrue(value);
        GeometryChanged();
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

Size CLabelUI::DesiredSize(Size available) {
    // Measures one line with word breaking off and stores the width unscaled: at 150 %, 90 pixels
    // of text plus padding 4 scaled to 6 gives 96, stored as 64.
    if (autoCalcWidth_ && manager_ != nullptr) {
        const Size measured = manager_->Painting().MeasureText(text_, font_, textStyle_ & ~kTextWordBreak, available.cx);
        const int padding = Scaled(textPadding_.left) + Scaled(textPadding_.right);
        geometry_.fixedWidth = UnscaleValue(measured.cx + padding, ScalePercent());
    }
    // A fixed height wins; without a manager the font height is 0, giving 4.
    if (geometry_.fixedHeight > 0) return CControlUI::DesiredSize(available);
    const int fontHeight = manager_ != nullptr ? manager_->Painting().FontHeight(font_) : 0;
    return {GetFixedWidth(), LabelDefaultHeight(fontHeight)};
}

std::uint32_t CLabelUI::BaseTextColor() const {
    // High contrast overrides the skin; a colour of 0 counts as unset and falls to the window's
    // default, or to fixed values without a manager.
    if (const SystemColors* colors = HighContrastColors()) return IsEnabled() ? colors->windowText : colors->grayText;
    if (IsEnabled()) {
        if (textColor_ != 0) return textColor_;
        return manager_ != nullptr ? manager_->Attributes().defaultFontColor : 0xFF000000u;
    }
    if (disabledTextColor_ != 0) return disabledTextColor_;
    return manager_ != nullptr ? manager_->Attributes().disabledFontColor : 0xFFA7A6AAu;
}

Rect CLabelUI::TextRect() const {
    return Deflate(item_, ScaleRect(textPadding_, ScalePercent()));
}

void CLabelUI::DrawTextIn(DrawSurface& surface, std::wstring_view text, std::uint32_t color) {
    if (text.empty()) return;
    surface.DrawText(TextRect(), text, color, font_, textStyle_);
}

void CLabelUI::PaintText(DrawSurface& surface) { DrawTextIn(surface, text_, BaseTextColor()); }

void CLabelUI::PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors) {
    CControlUI::PaintHighContrast(surface, paint, colors);
    PaintText(surface);
}

}  // namespace SkinUI
