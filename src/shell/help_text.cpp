/*
 * Builds the help text as one wide string: a title line with the product's name and version, the
 * usage line, one line per option, then each exit code with its meaning.
 */
#include "shell/help_text.h"

#include "frame/exit_code.h"
#include "params/product.h"

namespace {

std::wstring CodeLine(ExitCode code, const wchar_t* meaning) {
    // Two spaces, the enum's number, a tab, then the meaning; for example, InstallFailed gives "
    // 1603", a tab, its meaning and a newline.
    return L"  " + std::to_wstring(static_cast<int>(code)) + L"\t" + meaning + L"\n";
}

}  // namespace

std::wstring HelpText() {
    std::wstring text = std::wstring(product::kDisplayName) + L" " + std::wstring(product::kVersion) + L" 安装程序\n\n";
    text += L"用法: setup.exe [/silent] [/dir=<文件夹>] [/log=<文件>]\n\n";
    text += L"  /silent\t不显示窗口，按默认选项安装\n";
    // The product's folder name is appended after a backslash, because a silent install creates
    // that folder below the one given.
    text += L"  /dir=<文件夹>\t安装到 <文件夹>\\" + std::wstring(product::kFolderName) + L"（与 /silent 一起使用）\n";
    text += L"  /log=<文件>\t把安装日志写到 <文件>（默认写到临时文件夹）\n";
    text += L"  /?, /h, /help\t显示本说明，不安装\n\n";
    text += L"退出代码:\n";
    // Numbers come from ExitCode itself, so the list always matches the enum's values.
    text += CodeLine(ExitCode::Success, L"安装完成（静默安装），或安装向导已关闭");
    text += CodeLine(ExitCode::LayoutLoadFailed, L"安装向导无法加载界面");
    text += CodeLine(ExitCode::UserCancelled, L"用户取消了安装");
    text += CodeLine(ExitCode::InstallFailed, L"安装失败（原因见标准输出和安装日志）");
    text += CodeLine(ExitCode::AnotherInstallRunning, L"另一个安装正在运行");
    text += CodeLine(ExitCode::InvalidCommandLineArgument, L"/dir 指定的安装文件夹不允许使用（原因见标准输出和安装日志）");
    return text;
}
