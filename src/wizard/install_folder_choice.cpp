#include "wizard/install_folder_choice.h"

#include "params/install_folder_check.h"
#include "params/install_folder_rules.h"
#include "payload/install_record_file.h"

namespace {

const wchar_t* RefusalText(InstallFolderVerdict verdict) {
    switch (verdict) {
        case InstallFolderVerdict::Relative:
            return L"请输入完整的安装路径，例如 D:\\软件\\ZEVudedEdudev。";
        case InstallFolderVerdict::DriveRoot:
            return L"不能直接安装到磁盘或共享的根目录，请选择其中的一个文件夹。";
        case InstallFolderVerdict::SystemFolder:
            return L"不能安装到系统文件夹，请选择其他文件夹。";
        case InstallFolderVerdict::ProfileFolder:
            return L"不能安装到用户文件夹或其中的文件夹，请选择其他位置。";
        case InstallFolderVerdict::NetworkPath:
            return L"不能安装到网络位置，请选择本机磁盘上的文件夹。";
        case InstallFolderVerdict::Link:
            return L"该文件夹是一个链接（符号链接、目录联接或挂载点），请选择其他文件夹。";
        case InstallFolderVerdict::ForeignFiles:
            return L"该文件夹中已有其他文件，且不是本产品之前的安装位置。请选择空文件夹或新文件夹。";
        case InstallFolderVerdict::Unresolvable:
            return L"无法确认该路径指向的位置，请选择其他文件夹。";
        case InstallFolderVerdict::TooLong:
            return L"安装路径过长，请选择较短的路径。";
        case InstallFolderVerdict::Accepted:
            break;
    }
    return L"请选择有效的安装路径!";
}

}  // namespace

std::optional<std::wstring> AcceptInstallFolder(HWND owner, const std::wstring& candidate) {
    const CheckedInstallFolder checked = CheckInstallFolderOnDisk(candidate, RecordedInstallFolder());
    if (checked.verdict == InstallFolderVerdict::Accepted) return checked.folder;
    MessageBoxW(owner, RefusalText(checked.verdict), L"安装路径无效", MB_OK | MB_ICONWARNING);
    return std::nullopt;
}
