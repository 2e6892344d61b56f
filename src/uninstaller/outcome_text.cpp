/*
 * Turns a removal's outcome into the end page's Chinese text and a one-line English summary for
 * the log. Lists of names are cut to three through Section and ListedItems. Joined drops empty
 * parts, so an absent section leaves no blank line. A failure kind becomes a sentence, followed by
 * the English reason as details.
 */
#include "uninstaller/outcome_text.h"

namespace {

// The end page has room for this many names under its heading line.
constexpr std::size_t kShownItems = 3;

// An empty list gives an empty string, which Joined then leaves out entirely.
std::wstring Section(const std::wstring& heading, const std::vector<std::wstring>& items) {
    if (items.empty()) return {};
    return heading + L"\n" + ListedItems(items, kShownItems);
}

// For example, Joined("", b) gives b alone rather than a line break followed by b.
std::wstring Joined(const std::wstring& first, const std::wstring& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + L"\n" + second;
}

std::wstring JoinedOnOneLine(const std::vector<std::wstring>& items) {
    std::wstring line;
    for (const std::wstring& item : items) line += (line.empty() ? L"" : L"; ") + item;
    return line;
}

constexpr wchar_t kKeptHeading[] = L"以下文件和文件夹不是安装时创建的，已为您保留：";

// None, or any kind without a sentence, falls through to the empty string, so the details show
// only the reason.
std::wstring FailureSentence(UninstallFailure failure) {
    switch (failure) {
        case UninstallFailure::None:
            break;
        case UninstallFailure::NoInstallRecord:
            return L"卸载程序没有找到安装记录，Quillo屏幕录制 可能已经卸载。";
        case UninstallFailure::RecordDamaged:
            return L"安装记录已损坏。为安全起见，没有删除任何内容。";
        case UninstallFailure::FolderRefused:
            return L"记录中的安装文件夹现在是链接或系统文件夹。为安全起见，没有删除任何内容。";
        case UninstallFailure::FileHeld:
            return L"有程序正在使用 Quillo屏幕录制 的文件。";
        case UninstallFailure::ChangeFailed:
            return L"无法删除或恢复某个文件、文件夹或注册表项。";
        case UninstallFailure::NotStarted:
            return L"系统资源不足，卸载无法开始。";
    }
    return {};
}

// Why, in the user's language, then the details the log keeps (names and the system's words).
std::wstring FailureDetails(const UninstallOutcome& outcome) {
    // The details line is added only when a reason exists; with neither a sentence nor a reason
    // the details are empty.
    return Joined(FailureSentence(outcome.failure), outcome.reason.empty() ? std::wstring() : L"详细信息：" + outcome.reason);
}

}  // namespace

// Tracing five items with shown = 3: the first three each get a line, then a line says there are 2
// more.
std::wstring ListedItems(const std::vector<std::wstring>& items, std::size_t shown) {
    std::wstring text;
    for (std::size_t i = 0; i < items.size() && i < shown; ++i) text += (i == 0 ? L"" : L"\n") + items[i];
    // Only the count of the unshown items is given, never their names.
    if (items.size() > shown) text += L"\n…以及另外 " + std::to_wstring(items.size() - shown) + L" 项";
    return text;
}

EndPageText EndPageTextFor(const UninstallOutcome& outcome) {
    // Only Removed and RemovedAtRestart set succeeded; Cancelled and NotInstalled return early,
    // and Failed falls through to the code below.
    switch (outcome.end) {
        case UninstallEnd::Removed:
            return {.title = L"卸载完成",
                    .subtitle = L"Quillo屏幕录制 已从您的电脑上移除",
                    .details = outcome.kept.empty() ? std::wstring(L"感谢您使用 Quillo屏幕录制。")
                                                    : Section(kKeptHeading, outcome.kept),
                    .succeeded = true};
        case UninstallEnd::RemovedAtRestart:
            return {.title = L"卸载完成",
                    .subtitle = L"重新启动电脑后将删除剩余的文件",
                    .details = Joined(Section(L"以下文件正被程序使用，将在重新启动后删除：", outcome.heldBy),
                                      Section(kKeptHeading, outcome.kept)),
                    .succeeded = true};
        case UninstallEnd::Cancelled:
            return {.title = L"卸载已取消", .subtitle = L"Quillo屏幕录制 保持原样，未做任何更改"};
        case UninstallEnd::NotInstalled:
            return {.title = L"无法卸载",
                    .subtitle = L"这台电脑上没有找到 Quillo屏幕录制 的安装记录",
                    .details = FailureDetails(outcome)};
        case UninstallEnd::Failed:
            break;
    }
    // Any failed outcome naming held files gets the retry page. Its failure sentence and English
    // reason are then left to the log alone.
    if (!outcome.heldBy.empty()) {
        return {.title = L"卸载未完成",
                .subtitle = L"请关闭以下程序，然后点击“重试”",
                .details = Joined(Section(L"以下文件正被程序使用：", outcome.heldBy), L"所有内容均已恢复原样。"),
                .offerRetry = true};
    }
    // Every other failure reports its kind and the reason together on one page.
    return {.title = L"卸载失败",
            .subtitle = L"Quillo屏幕录制 未能卸载，所有内容均已恢复原样",
            .details = FailureDetails(outcome)};
}

std::wstring PlainOutcomeText(const UninstallOutcome& outcome) {
    std::wstring text;
    switch (outcome.end) {
        case UninstallEnd::Removed:
            text = L"removed";
            break;
        case UninstallEnd::RemovedAtRestart:
            text = L"removed; held files go at the next restart: " + JoinedOnOneLine(outcome.heldBy);
            break;
        case UninstallEnd::Cancelled:
            text = L"cancelled; everything was put back";
            break;
        case UninstallEnd::NotInstalled:
            text = L"not installed: " + outcome.reason;
            break;
        case UninstallEnd::Failed:
            text = L"failed, everything was put back: " + outcome.reason;
            if (!outcome.heldBy.empty()) text += L" (held: " + JoinedOnOneLine(outcome.heldBy) + L")";
            break;
    }
    // Kept names are added after whichever ending applies, joined with semicolons onto the same
    // single line.
    if (!outcome.kept.empty()) text += L"; kept: " + JoinedOnOneLine(outcome.kept);
    return text;
}
