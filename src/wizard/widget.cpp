#include "wizard/widget.h"

#include "wizard/main_wnd.h"

void CWidget::BuildLayout() {
    AddChild(layoutBuilder_.BuildFromXml(GetLayoutFile(), nullptr, nullptr, &owner_->PaintManager(), nullptr));
}

SkinUI::CControlUI* CWidget::FindControl(const wchar_t* name) const {
    return owner_->PaintManager().FindControlByName(name);
}
