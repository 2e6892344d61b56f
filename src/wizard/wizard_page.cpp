/*
 * Builds a page's layout file as its child through the window's paint manager, and finds controls
 * by name across the whole window.
 */
#include "wizard/wizard_page.h"

#include <memory>

#include "toolkit/window/paint_manager.h"

void WizardPage::BuildLayout() {
    AddChild(layoutBuilder_.BuildFromXml(GetLayoutFile(), nullptr, nullptr, &windowManager_));
}

SkinUI::CControlUI* WizardPage::FindControl(const wchar_t* name) const {
    return windowManager_.FindControlByName(name);
}
