/*
 * A progress bar control built on the label. Markup attributes set its range, its orientation and
 * whether the fore image is stretched. Each paint works out the filled part of the bar again from
 * the current range. The fore image the label parses is copied into a second description, and
 * painting points that copy at the filled part before drawing it. The label's own fore-image paint
 * is overridden to draw nothing. High-contrast painting fills the same part with system colours
 * instead of an image.
 */
#include "toolkit/controls/progress.h"

#include <algorithm>

#include "toolkit/attributes/attribute_values.h"
#include "toolkit/attributes/text_style.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {

CProgressUI::CProgressUI() {
    textStyle_ = kProgressDefaultTextStyle;
    geometry_.fixedHeight = 12;
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"hor")) {
        horizontal_ = IsTrue(value);
    } else if (EqualsNoCase(name, L"min")) {
        // A number that fails to parse keeps the old bound. min and max are stored as given even
        // when min is not below max; ProgressFilledPart copes with that when painting.
        if (const auto v = TryParseInt(value)) range_.minimum = *v;
    } else if (EqualsNoCase(name, L"max")) {
        if (const auto v = TryParseInt(value)) range_.maximum = *v;
    } else if (EqualsNoCase(name, L"value")) {
        // Unlike SetValue, a value from markup is stored without checking the range; painting
        // clamps it.
        if (const auto v = TryParseInt(value)) range_.value = *v;
    } else if (EqualsNoCase(name, L"isstretchfore")) {
        stretchFore_ = IsTrue(value);
    } else {
        // Any other attribute goes to the label. When it was the fore image, the new description
        // is copied to filledFore_, so later paints start from it. Returning here skips the
        // Invalidate below.
        CLabelUI::SetAttribute(name, value);
        if (EqualsNoCase(name, L"foreimage")) filledFore_ = foreImage_;
        return;
    }
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    // For example, with range 0..100, SetValue(150) and SetValue of the current value both do
    // nothing.
    if (value == range_.value || value < range_.minimum || value > range_.maximum) return;
    range_.value = value;
    Invalidate();
    // Accessibility clients are told only when the control is attached to a paint manager.
    if (manager_ != nullptr) manager_->Controls().NotifyAccessibility(EVENT_OBJECT_VALUECHANGE, this);
}

void CProgressUI::PaintHighContrast(DrawSurface& surface, const Rect&, const SystemColors& colors) {
    surface.FillRect(item_, colors.window);
    const Rect filled = ProgressFilledPart(range_, horizontal_, {item_.Width(), item_.Height()});
    if (!filled.IsEmpty()) {
        surface.FillRect({item_.left + filled.left, item_.top + filled.top, item_.left + filled.right, item_.top + filled.bottom},
                         colors.highlight);
    }
    // The frame stays at least one pixel wide even if scaling rounds it to 0.
    surface.DrawFrame(item_, std::max(1, Scaled(1)), colors.windowText);
}

void CProgressUI::PaintStatusImage(DrawSurface& surface, const Rect& paint) {
    if (!foreImage_.IsSet()) return;
    const Rect filled = ProgressFilledPart(range_, horizontal_, {item_.Width(), item_.Height()});
    if (filled.IsEmpty()) return;
    // The copy's destination and source are rewritten on every paint from foreImage_'s source, so
    // earlier placements never build up.
    PlaceInFilledPart(filledFore_, foreImage_.source, filled, stretchFore_, ScalePercent());
    DrawImage(surface, paint, filledFore_);
}

}  // namespace SkinUI
