/*
 * Builds the install-progress page and looks up its status, percentage, bar, title, subtitle,
 * hint, reason and close controls by name. Each control is optional: any name the layout lacks
 * stays null, and every setter skips it. SetStatusText and SetPercent are called repeatedly while
 * the install runs. ShowFailure is the final call: it replaces the progress display with the
 * failure text, the reason and the close button.
 */
#include "wizard/progress_page_view.h"

#include <cstdint>

#include "toolkit/controls/button.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"

namespace {
constexpr wchar_t kFailedText[] = L"安装失败";
constexpr wchar_t kFailedSubtitle[] = L"Quillo屏幕录制 未能安装到您的电脑";
constexpr wchar_t kFailedHint[] = L"请确认安装位置可以写入、磁盘空间充足，然后关闭本窗口并重新运行安装程序。";
// Colour value given to the status label's text on failure.
constexpr std::uint32_t kFailedTextColor = 0xFFE5484D;
}  // namespace

// The layout must be built before the lookups, because FindControlAs searches the window's
// controls by name.
void ProgressPageView::OnControlInit() {
    BuildLayout();
    statusLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labInstallingText");
    percentLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labInstallingPosText");
    progressBar_ = FindControlAs<SkinUI::CProgressUI>(L"progInstaingPos");
    titleLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labProgressTitle");
    subtitleLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labProgressSubtitle");
    hintLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labInstallingHint");
    reasonLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labFailureReason");
    closeButton_ = FindControlAs<SkinUI::CButtonUI>(L"btnFailureClose");
}

void ProgressPageView::SetStatusText(const std::wstring& text) {
    if (statusLabel_) statusLabel_->SetText(text);
}

void ProgressPageView::SetPercent(int percent) {
    if (percentLabel_) percentLabel_->SetText(std::to_wstring(percent) + L"%");
    if (progressBar_) progressBar_->SetValue(percent);
    // Repaints the page so that both the text and the bar show the new value.
    Invalidate();
}

void ProgressPageView::ShowFailure(const std::wstring& reason) {
    if (statusLabel_) {
        statusLabel_->SetText(kFailedText);
        statusLabel_->SetTextColor(kFailedTextColor);
    }
    // The last percentage and the bar mean nothing any more; the reason takes their place.
    if (percentLabel_) percentLabel_->SetVisible(false);
    // The bar is hidden only when a reason label will take its place; without one, the bar stays
    // and shows its last value.
    if (progressBar_ && reasonLabel_) progressBar_->SetVisible(false);
    if (reasonLabel_) {
        reasonLabel_->SetText(reason);
        reasonLabel_->SetVisible(true);
    }
    if (closeButton_) closeButton_->SetVisible(true);
    if (titleLabel_) titleLabel_->SetText(kFailedText);
    if (subtitleLabel_) subtitleLabel_->SetText(kFailedSubtitle);
    // The reason sits where the hint was; a skin without a reason label keeps the hint.
    if (hintLabel_) {
        hintLabel_->SetText(kFailedHint);
        // The hint takes the failure text in every case, but stays visible only when there is no
        // reason label to show the reason.
        hintLabel_->SetVisible(reasonLabel_ == nullptr);
    }
}
