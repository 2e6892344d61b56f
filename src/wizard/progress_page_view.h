#pragma once

#include <string>

#include "wizard/wizard_page.h"

namespace SkinUI {
class CButtonUI;
class CLabelUI;
class CProgressUI;
}  // namespace SkinUI

// The page shown while the install runs: the engine's status text, the percentage as text and
// as a bar. Each of the three controls may be missing from the layout.
class ProgressPageView : public WizardPage {
public:
    // The page's position in the main window's tab layout.
    static constexpr int kPageIndex = 1;

    explicit ProgressPageView(SkinUI::CPaintManagerUI& windowManager) : WizardPage(windowManager) {}

    std::wstring GetLayoutFile() const override { return L"Progress.xml"; }
    void OnControlInit() override;

    void SetStatusText(const std::wstring& text);
    // Shows the percentage as "<n>%" and on the bar; the bar keeps its place for values outside
    // its range, while the text shows them as they came.
    void SetPercent(int percent);
    // Says plainly that the install failed, why (`reason`) and what the user can do, in place of
    // the progress, and shows the close button.
    void ShowFailure(const std::wstring& reason);

private:
    SkinUI::CLabelUI* statusLabel_ = nullptr;
    SkinUI::CLabelUI* percentLabel_ = nullptr;
    SkinUI::CProgressUI* progressBar_ = nullptr;
    // Optional: the page's title and subtitle, and a hint under the bar.
    SkinUI::CLabelUI* titleLabel_ = nullptr;
    SkinUI::CLabelUI* subtitleLabel_ = nullptr;
    SkinUI::CLabelUI* hintLabel_ = nullptr;
    // Optional: the failure's reason and the button that closes the window, hidden until then.
    SkinUI::CLabelUI* reasonLabel_ = nullptr;
    SkinUI::CButtonUI* closeButton_ = nullptr;
};
