/*
 * Renders an InstallFailure as Chinese text for the wizard or as one English line for logs. Both
 * append the system's answer only when systemError is non-zero. The Chinese text shows sizes in
 * readable units, while the English line gives exact byte counts.
 */
#include "engine/install_failure.h"

#include <array>
#include <cstdio>

namespace {

// The separator goes only between entries: {a, b} gives "a, b". An empty list gives an empty
// string.
std::wstring JoinedHolders(const std::vector<std::wstring>& holders, std::wstring_view separator) {
    std::wstring joined;
    for (const std::wstring& holder : holders) {
        if (!joined.empty()) joined += separator;
        joined += holder;
    }
    return joined;
}

// "<text> (<code>)", or the code alone when the system had no text for it.
std::wstring SystemAnswer(const InstallFailure& failure) {
    // Gives "error 5" with no system text, or "<text> (5)" when there is text.
    const std::wstring code = std::to_wstring(failure.systemError);
    if (failure.systemErrorText.empty()) return L"error " + code;
    return failure.systemErrorText + L" (" + code + L")";
}

}  // namespace

std::wstring ReadableByteCount(std::uint64_t bytes) {
    static constexpr std::array<const wchar_t*, 4> kUnits = {L"KB", L"MB", L"GB", L"TB"};
    // Below 1024 the exact count is shown: 12 gives "12 bytes".
    if (bytes < 1024) return std::to_wstring(bytes) + L" bytes";
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Divides until the value is below 1024 or TB is reached. For example, 1,610,612,736 bytes
    // becomes 1,572,864 KB, then 1536 MB, then 1.5 GB. Larger counts stay in TB.
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    wchar_t text[32];
    // Uses one decimal below 10 and whole numbers above: 655,360 bytes gives "640 KB".
    std::swprintf(text, std::size(text), value < 10.0 ? L"%.1f %ls" : L"%.0f %ls", value, kUnits[unit]);
    return text;
}

std::wstring ChineseFailureText(const InstallFailure& failure) {
    const std::wstring systemLine =
        failure.systemError == 0 ? std::wstring() : L"\n系统提示：" + SystemAnswer(failure);
    switch (failure.kind) {
        case FailureKind::PayloadUnreadable:
            return L"无法读取安装包中的文件数据，安装程序可能已损坏。请重新下载安装程序。" + systemLine;
        case FailureKind::PayloadDamaged:
            // This kind never shows the system line.
            return L"安装包中的文件数据已损坏。请重新下载安装程序。";
        case FailureKind::NotEnoughDiskSpace:
            return L"磁盘空间不足：需要 " + ReadableByteCount(failure.bytesNeeded) + L"，可用 " +
                   ReadableByteCount(failure.bytesFree) + L"。\n位置：" + failure.path;
        case FailureKind::FolderNotWritable:
            return L"无法写入安装位置：" + failure.path + systemLine;
        case FailureKind::FileInUse: {
            std::wstring text = L"文件正被其他程序使用：" + failure.path;
            if (!failure.holders.empty()) text += L"\n占用程序：" + JoinedHolders(failure.holders, L"、");
            return text + L"\n请关闭该程序后重试。";
        }
        case FailureKind::AnotherInstallRunning:
            return L"另一个安装程序正在运行，请等待它结束后重试。";
        case FailureKind::Cancelled:
            return L"安装已取消。";
        case FailureKind::NotStarted:
            return L"系统资源不足，安装未能开始。" + systemLine;
    }
    // Reached only for a kind value outside the listed ones.
    return L"安装未能完成。";
}

std::wstring PlainFailureText(const InstallFailure& failure) {
    const std::wstring systemPart = failure.systemError == 0 ? std::wstring() : L": " + SystemAnswer(failure);
    switch (failure.kind) {
        case FailureKind::PayloadUnreadable:
            return L"the payload could not be read" + systemPart;
        case FailureKind::PayloadDamaged:
            return L"the payload is damaged";
        case FailureKind::NotEnoughDiskSpace:
            // Exact byte counts here, unlike the readable units in the Chinese text.
            return L"not enough disk space for " + failure.path + L": " + std::to_wstring(failure.bytesNeeded) +
                   L" bytes needed, " + std::to_wstring(failure.bytesFree) + L" bytes free";
        case FailureKind::FolderNotWritable:
            return L"the folder cannot be written: " + failure.path + systemPart;
        case FailureKind::FileInUse: {
            std::wstring text = L"a file is in use: " + failure.path;
            if (!failure.holders.empty()) text += L" (held by " + JoinedHolders(failure.holders, L", ") + L")";
            return text + systemPart;
        }
        case FailureKind::AnotherInstallRunning:
            return L"another install is running";
        case FailureKind::Cancelled:
            return L"the user cancelled the install";
        case FailureKind::NotStarted:
            return L"the install could not start" + systemPart;
    }
    return L"the install did not complete";
}
