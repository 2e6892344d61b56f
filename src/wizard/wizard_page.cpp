#include "wizard/wizard_page.h"

#include <memory>

#include "toolkit/window/paint_manager.h"

void WizardPage::BuildLayout() {
    // Without a parent, the built root is the caller's.
    AddChild(std::unique_ptr<SkinUI::CControlUI>(
        layoutBuilder_.BuildFromXml(GetLayoutFile(), nullptr, nullptr, &windowManager_, nullptr)));
}

SkinUI::CControlUI* WizardPage::FindControl(const wchar_t* name) const {
    return windowManager_.FindControlByName(name);
}
