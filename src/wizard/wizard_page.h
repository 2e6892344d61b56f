#pragma once

#include <string>

#include "toolkit/controls/container.h"
#include "toolkit/window/layout_builder.h"

namespace SkinUI {
class CPaintManagerUI;
}

// The base of the wizard's pages: a row that holds one child, the page's own layout, built with
// the window's paint manager when the page is attached to the window.
class WizardPage : public SkinUI::CHorizontalLayoutUI {
public:
    explicit WizardPage(SkinUI::CPaintManagerUI& windowManager) : windowManager_(windowManager) {}

    // The page's layout file in the skin.
    virtual std::wstring GetLayoutFile() const = 0;

protected:
    // Builds GetLayoutFile() and adds it as the page's only child; a layout that cannot be
    // read leaves the page empty.
    void BuildLayout();
    // A control of the window by name, or null.
    SkinUI::CControlUI* FindControl(const wchar_t* name) const;
    template <typename Control>
    Control* FindControlAs(const wchar_t* name) const {
        return dynamic_cast<Control*>(FindControl(name));
    }

    SkinUI::CPaintManagerUI& windowManager_;
    SkinUI::LayoutBuilder layoutBuilder_;
};
