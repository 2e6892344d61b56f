/*
 * Builds the welcome page, looks up its agreement, install, path and shortcut controls by name,
 * and moves values between those controls and the install parameters. The main window routes the
 * controls' notifications here: the agreement box to UpdateInstallButton, and the shortcut boxes
 * to the two Save methods.
 */
#include "wizard/welcome_page_view.h"

#include "params/install_params.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/edit.h"

void WelcomePageView::OnControlInit() {
    BuildLayout();
    optionsArea_ = FindControl(L"layoutWelcomeBottom");
    agreementBox_ = FindControlAs<SkinUI::CCheckBoxUI>(L"checkboxProtocol");
    installButton_ = FindControlAs<SkinUI::CButtonUI>(L"btnStepInstall");
    pathEdit_ = FindControlAs<SkinUI::CEditUI>(L"edtInstallpath");
    startMenuBox_ = FindControlAs<SkinUI::CCheckBoxUI>(L"checkCreateStartmenu");
    desktopBox_ = FindControlAs<SkinUI::CCheckBoxUI>(L"checkCreateDesktop");

    // The page always opens with the agreement accepted, whatever the layout says. The main
    // window is not listening yet, so none of these selections writes a parameter back.
    if (agreementBox_) agreementBox_->SetSelected(true);
    // The button is enabled to match the agreement box, which has just been checked.
    if (installButton_) installButton_->SetEnabled(true);
    const InstallParams* params = GetInstallParams();
    // A nonzero parameter checks the box; a missing box leaves the parameter as it is.
    if (startMenuBox_) startMenuBox_->SetSelected(params->GetInt(param::kStartMenu) != 0);
    if (desktopBox_) desktopBox_->SetSelected(params->GetInt(param::kDesktopShortcut) != 0);
}

// With no agreement box, this is false, so neither the button nor Enter can start the install.
bool WelcomePageView::IsAgreementAccepted() const { return agreementBox_ && agreementBox_->IsSelected(); }

void WelcomePageView::UpdateInstallButton() {
    if (installButton_) installButton_->SetEnabled(IsAgreementAccepted());
}

// An empty string when there is no edit, which StartInstall refuses as an invalid path.
std::wstring WelcomePageView::GetInstallPath() const { return pathEdit_ ? pathEdit_->GetText() : std::wstring(); }

void WelcomePageView::SetInstallPath(const std::wstring& path) {
    if (pathEdit_) pathEdit_->SetText(path);
    // The parameter is written even when the layout has no path edit.
    GetInstallParams()->SetString(param::kInstallPath, path);
}

void WelcomePageView::SaveDesktopChoice() {
    // Stored as 1 or 0, the form OnControlInit reads back with `!= 0`.
    if (desktopBox_) GetInstallParams()->SetInt(param::kDesktopShortcut, desktopBox_->IsSelected() ? 1 : 0);
}

void WelcomePageView::SaveStartMenuChoice() {
    if (startMenuBox_) GetInstallParams()->SetInt(param::kStartMenu, startMenuBox_->IsSelected() ? 1 : 0);
}
