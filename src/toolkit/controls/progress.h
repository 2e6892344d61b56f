#pragma once

#include "toolkit/controls/label.h"
#include "toolkit/image/derived_descriptions.h"

namespace SkinUI {

// A progress bar: its fore image fills the part of the bar its value reaches, stretched into it
// or revealed ("isstretchfore").
class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    std::wstring_view GetClass() const override { return L"ProgressUI"; }
    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::ProgressBar; }
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    int GetMinValue() const { return range_.minimum; }
    int GetMaxValue() const { return range_.maximum; }
    int GetValue() const { return range_.value; }
    // A value equal to the current one or outside minimum..maximum is ignored.
    void SetValue(int value);

protected:
    void PaintStatusImage(DrawSurface& surface, const Rect& paint) override;
    void PaintForeImage(DrawSurface&, const Rect&) override {}
    // A frame in the text colour, the filled part in the highlight colour.
    void PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors) override;

private:
    ProgressRange range_;
    // The fore image pointed at the filled part; only its destination and source change.
    ImageDescription filledFore_;
    bool horizontal_ = true;
    bool stretchFore_ = true;
};

}  // namespace SkinUI
