#pragma once

#include <optional>

#include "toolkit/controls/label.h"

namespace SkinUI {

// Button state bits, recomputed before each paint.
enum ButtonState : unsigned {
    kStateFocused = 1,
    kStateDisabled = 4,
    kStateHot = 8,
    kStatePushed = 16,
    kStateCaptured = 64,
};

// A push button: follows the mouse and keyboard through its hot and pushed states, draws the
// image and text colour of its state, and sends "click" when activated.
class CButtonUI : public CLabelUI {
public:
    CButtonUI();
    std::wstring_view GetClass() const override { return L"ButtonUI"; }
    bool IsPassive() const override { return false; }
    bool AcceptsFocus() const override { return true; }
    bool ActivatesOnEnter() const override;
    // A button drawn as bare text (no image, no background) reads as a link.
    AccessibleRole GetAccessibleRole() const override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) override;
    void DoEvent(TEventUI& event) override;

    // What a click or Space/Enter does: "click" (options and check boxes also change selection).
    virtual bool Activate();

protected:
    void PaintStatusImage(DrawSurface& surface, const Rect& paint) override;
    void PaintForeImage(DrawSurface& surface, const Rect& paint) override;
    void PaintText(DrawSurface& surface) override;
    // The skin's border, then a dotted focus rectangle when the skin gives the focus no look.
    void PaintBorder(DrawSurface& surface) override;
    // A push button in the system's button colours, a link in its link colour.
    void PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors) override;
    // A dotted rectangle just inside the control.
    void PaintFocusRectangle(DrawSurface& surface, std::uint32_t color) const;
    // Focus is shown once the keyboard is in use, as the system's own controls do.
    bool ShowsFocus() const override;
    // The state as painting sees it: a disabled window shows its buttons in their normal state.
    unsigned PaintState() const;
    // Cuts the state strips into the looks they provide, once the markup has set every
    // attribute (and again when a strip attribute changes later), so painting only chooses.
    virtual void CutStateStrips();
    // The strip's pixel size at the window's scale; nothing when it cannot be loaded.
    std::optional<Size> StripSize(const ImageDescription& strip) const;
    bool IsPointInside(Point point) const;

    unsigned state_ = 0;
    ImageDescription normalImage_;
    ImageDescription hotImage_;
    ImageDescription pushedImage_;
    ImageDescription focusedImage_;
    ImageDescription disabledImage_;
    ImageDescription hotForeImage_;
    ImageDescription stateImage_;
    int stateCount_ = 0;
    std::uint32_t hotTextColor_ = 0;
    std::uint32_t pushedTextColor_ = 0;
    std::uint32_t focusedTextColor_ = 0;
    std::uint32_t hotBkColor_ = 0;
    std::uint32_t pushedBkColor_ = 0;
    // A tab layout this button selects a page of when activated.
    int bindTabIndex_ = -1;
    std::wstring bindTabLayoutName_;
};

// A button that can be selected; options sharing a "group" select one at a time.
class COptionUI : public CButtonUI {
public:
    std::wstring_view GetClass() const override { return L"OptionUI"; }
    // A toggle: a push button whose selection reads as pressed.
    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::PushButton; }
    // Space toggles an option; Enter stays the window's default action, as in a dialog.
    bool ActivatesOnEnter() const override { return false; }
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    bool Activate() override;

    bool IsSelected() const { return selected_; }
    // Changing the state sends "selectchanged"; selecting clears the rest of the group first.
    // Setting the current state, or clearing a grouped option, sends nothing.
    virtual void SetSelected(bool selected);
    const std::wstring& GetGroup() const { return group_; }

protected:
    void PaintBkColor(DrawSurface& surface) override;
    void PaintStatusImage(DrawSurface& surface, const Rect& paint) override;
    void PaintForeImage(DrawSurface& surface, const Rect& paint) override;
    void PaintText(DrawSurface& surface) override;
    void CutStateStrips() override;
    virtual WPARAM SelectionNotifyParam() const { return 0; }

    bool selected_ = false;
    std::wstring group_;
    ImageDescription selectedImage_;
    ImageDescription selectedHotImage_;
    ImageDescription selectedPushedImage_;
    ImageDescription selectedForeImage_;
    ImageDescription selectedStateImage_;
    int selectedStateCount_ = 0;
    std::uint32_t selectedBkColor_ = 0;
    std::uint32_t selectedTextColor_ = 0;
};

// A check box: an option that toggles on its own; "selectchanged" carries the new state.
class CCheckBoxUI : public COptionUI {
public:
    std::wstring_view GetClass() const override { return L"CheckBoxUI"; }
    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::CheckBox; }

protected:
    // A box in the text colour, filled while checked, before the text.
    void PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors) override;

public:
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    bool Activate() override;
    bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check) { SetSelected(check); }

protected:
    WPARAM SelectionNotifyParam() const override { return selected_ ? 1 : 0; }

private:
    bool autoCheck_ = true;
};

}  // namespace SkinUI
