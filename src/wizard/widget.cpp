/*
 * Builds the widget's layout file through the window's paint manager and finds the window's
 * controls by name.
 */
#include "wizard/widget.h"

#include "toolkit/window/paint_manager.h"

void CWidget::BuildLayout() {
    AddChild(layoutBuilder_.BuildFromXml(GetLayoutFile(), nullptr, nullptr, &windowManager_, nullptr));
}

SkinUI::CControlUI* CWidget::FindControl(const wchar_t* name) const {
    return windowManager_.FindControlByName(name);
}
