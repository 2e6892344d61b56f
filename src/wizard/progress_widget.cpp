/*
 * Builds the progress widget's layout and drives its status label, percentage label, bar and hint,
 * each looked up by name and skipped when missing. Unlike ProgressPageView, its failure display
 * only rewrites the status and hint texts, so the bar and the percentage keep their last values.
 */
#include "wizard/progress_widget.h"

#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"

namespace {
constexpr wchar_t kFailedText[] = L"安装失败";
constexpr wchar_t kFailedHint[] = L"安装未能完成。请确认安装位置可以写入、磁盘空间充足，然后关闭本窗口并重新运行安装程序。";
}  // namespace

void CProgressWidget::OnControlInit() {
    BuildLayout();
    statusLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labInstallingText");
    percentLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labInstallingPosText");
    progressBar_ = FindControlAs<SkinUI::CProgressUI>(L"progInstaingPos");
    hintLabel_ = FindControlAs<SkinUI::CLabelUI>(L"labInstallingHint");
}

void CProgressWidget::SetStatusText(const std::wstring& text) {
    if (statusLabel_) statusLabel_->SetText(text);
}

void CProgressWidget::SetPercent(int percent) {
    if (percentLabel_) percentLabel_->SetText(std::to_wstring(percent) + L"%");
    if (progressBar_) progressBar_->SetValue(percent);
    Invalidate();
}

void CProgressWidget::ShowFailure() {
    // Goes through SetStatusText, so a missing status label is skipped in the same way.
    SetStatusText(kFailedText);
    if (hintLabel_) hintLabel_->SetText(kFailedHint);
}
