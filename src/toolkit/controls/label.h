#pragma once

#include "toolkit/controls/control.h"

namespace SkinUI {

// Text in a rectangle: font, colours, alignment and padding from its attributes.
class CLabelUI : public CControlUI {
public:
    CLabelUI();
    std::wstring_view GetClass() const override { return L"LabelUI"; }
    // Text is read; a label without any is decoration.
    AccessibleRole GetAccessibleRole() const override {
        return GetText().empty() ? AccessibleRole::None : AccessibleRole::StaticText;
    }
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    Size DesiredSize(Size available) override;

    std::uint32_t GetTextColor() const { return textColor_; }
    void SetTextColor(std::uint32_t color);
    unsigned GetTextStyle() const { return textStyle_; }
    int GetFont() const { return font_; }

protected:
    void PaintText(DrawSurface& surface) override;
    void PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors) override;
    // The colour for the text now: enabled or disabled colour, or the window's defaults.
    std::uint32_t BaseTextColor() const;
    Rect TextRect() const;
    void DrawTextIn(DrawSurface& surface, std::wstring_view text, std::uint32_t color);

    unsigned textStyle_;
    int font_ = -1;
    std::uint32_t textColor_ = 0;
    std::uint32_t disabledTextColor_ = 0;
    Rect textPadding_;
    bool showHtml_ = false;
    bool autoCalcWidth_ = false;
};

// A label by another name (markup element "Text").
class CTextUI : public CLabelUI {
public:
    std::wstring_view GetClass() const override { return L"TextUI"; }
};

// The default size rule of labels: their font's height plus 4 pixels unless a height is fixed.
int LabelDefaultHeight(int fontHeight);

}  // namespace SkinUI
