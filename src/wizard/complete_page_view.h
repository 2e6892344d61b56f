#pragma once

#include <string>

#include "wizard/wizard_page.h"

// The last page: the install has completed; its finish button ("btnInstallComplete", handled by
// the main window) starts the product.
class CompletePageView : public WizardPage {
public:
    // The page's position in the main window's tab layout.
    static constexpr int kPageIndex = 2;

    explicit CompletePageView(SkinUI::CPaintManagerUI& windowManager) : WizardPage(windowManager) {}

    std::wstring GetLayoutFile() const override { return L"Complete.xml"; }
    void OnControlInit() override { BuildLayout(); }
};
