#pragma once

#include <string>

#include "wizard/wizard_page.h"

namespace SkinUI {
class CButtonUI;
class CCheckBoxUI;
class CEditUI;
}  // namespace SkinUI

// The first page: the agreement, the install button and the options area with the install
// folder and the two shortcut choices. It reads and writes the install parameters; the main
// window handles its controls' notifications.
class WelcomePageView : public WizardPage {
public:
    // The page's position in the main window's tab layout.
    static constexpr int kPageIndex = 0;

    explicit WelcomePageView(SkinUI::CPaintManagerUI& windowManager) : WizardPage(windowManager) {}

    std::wstring GetLayoutFile() const override { return L"Welcome.xml"; }
    void OnControlInit() override;

    // The area the "自定义安装" toggle shows and hides; null when the layout has none.
    SkinUI::CControlUI* OptionsArea() const { return optionsArea_; }
    bool IsAgreementAccepted() const;
    // The install button follows the agreement box.
    void UpdateInstallButton();

    std::wstring GetInstallPath() const;
    // Shows `path` in the path edit and makes it the install folder.
    void SetInstallPath(const std::wstring& path);
    void SaveDesktopChoice();
    void SaveStartMenuChoice();

private:
    SkinUI::CControlUI* optionsArea_ = nullptr;
    SkinUI::CCheckBoxUI* agreementBox_ = nullptr;
    SkinUI::CButtonUI* installButton_ = nullptr;
    SkinUI::CEditUI* pathEdit_ = nullptr;
    SkinUI::CCheckBoxUI* startMenuBox_ = nullptr;
    SkinUI::CCheckBoxUI* desktopBox_ = nullptr;
};
