/*
 * Lets the user pick or type an install folder and vets it before it is used. The shell's folder
 * browser opens at the nearest existing ancestor of the current text, and its pick is turned into
 * a file-system path. Browsed and typed folders both go through the on-disk check. An accepted
 * folder comes back in the form the check settled on; a refused one produces a warning box with
 * one Chinese text per verdict.
 */
#include "wizard/install_folder_choice.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <memory>

#include "base/path.h"
#include "params/install_folder_check.h"
#include "params/install_folder_rules.h"

namespace {

// Frees what the folder browser returned.
struct ItemIdListFree {
    void operator()(LPITEMIDLIST list) const { CoTaskMemFree(list); }
};

// Selects the folder the browser was given once its window is ready.
int CALLBACK SelectStartFolder(HWND browser, UINT message, LPARAM, LPARAM startFolder) {
    // A zero start folder means no existing ancestor was found, so the browser keeps its default
    // selection.
    if (message == BFFM_INITIALIZED && startFolder != 0) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, startFolder);
    return 0;
}

const wchar_t* RefusalText(InstallFolderVerdict verdict) {
    switch (verdict) {
        case InstallFolderVerdict::Relative:
            return L"请输入完整的安装路径，例如 D:\\软件\\ZEVudedEdudev。";
        case InstallFolderVerdict::DriveRoot:
            return L"不能直接安装到磁盘或共享的根目录，请选择其中的一个文件夹。";
        case InstallFolderVerdict::SystemFolder:
            return L"不能安装到系统文件夹，请选择其他文件夹。";
        case InstallFolderVerdict::ProfileFolder:
            return L"不能直接安装到用户文件夹，请选择其中的一个文件夹。";
        case InstallFolderVerdict::NetworkPath:
            return L"不能安装到网络位置，请选择本机磁盘上的文件夹。";
        case InstallFolderVerdict::Link:
            return L"该文件夹是一个链接（符号链接、目录联接或挂载点），请选择其他文件夹。";
        case InstallFolderVerdict::ForeignFiles:
            return L"该文件夹中已有其他文件，安装后这些文件将对所有用户开放。请选择空文件夹或新文件夹。";
        case InstallFolderVerdict::Unresolvable:
            return L"无法确认该路径指向的位置，请选择其他文件夹。";
        case InstallFolderVerdict::TooLong:
            return L"安装路径过长，请选择较短的路径。";
        case InstallFolderVerdict::Accepted:
            break;
    }
    // Accepted, and any verdict not listed above, falls through to the general text.
    return L"请选择有效的安装路径!";
}

}  // namespace

std::optional<std::wstring> BrowseForInstallFolder(HWND owner, const std::wstring& current) {
    // The browser can only select a folder that exists; the product folder may not yet.
    std::wstring start = NormalizeTypedFolder(current);
    while (!start.empty() && !PathIsDirectoryW(start.c_str())) start = ParentOf(start);
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = L"请选择安装路径";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_UAHINT;
    browse.lpfn = &SelectStartFolder;
    // The pointer is into `start`'s buffer, which lives until the modal browser call returns and
    // so covers every callback.
    browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    // The ID list is freed with CoTaskMemFree on every return path, including the failures below.
    const std::unique_ptr<ITEMIDLIST, ItemIdListFree> chosen(SHBrowseForFolderW(&browse));
    if (!chosen) return std::nullopt;
    // The call fails rather than truncate a longer path; a failure leaves the choice unmade.
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.get(), buffer) || buffer[0] == L'\0') return std::nullopt;
    // A browsed folder faces the same on-disk rules as a typed one before it is accepted.
    return AcceptInstallFolder(owner, PickedInstallFolder(buffer));
}

std::optional<std::wstring> AcceptInstallFolder(HWND owner, const std::wstring& candidate) {
    const CheckedInstallFolder checked = CheckInstallFolderOnDisk(candidate);
    // The checked form of the folder is returned rather than the candidate as given.
    if (checked.verdict == InstallFolderVerdict::Accepted) return checked.folder;
    // Owned by `owner`, so the box is modal to the wizard's window until dismissed.
    MessageBoxW(owner, RefusalText(checked.verdict), L"安装路径无效", MB_OK | MB_ICONWARNING);
    return std::nullopt;
}
