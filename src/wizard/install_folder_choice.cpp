#include "wizard/install_folder_choice.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <memory>

#include "params/install_folder_rules.h"
#include "system/known_folders.h"

namespace {

// Frees what the folder browser returned.
struct ItemIdListFree {
    void operator()(LPITEMIDLIST list) const { CoTaskMemFree(list); }
};

// Selects the folder the browser was given once its window is ready.
int CALLBACK SelectStartFolder(HWND browser, UINT message, LPARAM, LPARAM startFolder) {
    if (message == BFFM_INITIALIZED && startFolder != 0) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, startFolder);
    return 0;
}

// The parent folder of `path`, without its trailing separator.
std::wstring ParentFolder(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

SystemFolders CurrentSystemFolders() {
    const auto folder = [](int csidl) { return TryGetSpecialFolder(csidl).value_or(std::wstring()); };
    SystemFolders system;
    system.windows = folder(CSIDL_WINDOWS);
    system.programFiles = folder(CSIDL_PROGRAM_FILES);
    system.programFilesX86 = folder(CSIDL_PROGRAM_FILESX86);
    system.programData = folder(CSIDL_COMMON_APPDATA);
    // Every user's profile folder lies in the one that holds the current user's.
    system.users = ParentFolder(folder(CSIDL_PROFILE));
    return system;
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
        case InstallFolderVerdict::Accepted:
            break;
    }
    return L"请选择有效的安装路径!";
}

}  // namespace

std::optional<std::wstring> BrowseForInstallFolder(HWND owner, const std::wstring& current) {
    // The browser can only select a folder that exists; the product folder may not yet.
    std::wstring start = NormalizeTypedFolder(current);
    while (!start.empty() && !PathIsDirectoryW(start.c_str())) start = ParentFolder(start);
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = L"请选择安装路径";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_UAHINT;
    browse.lpfn = &SelectStartFolder;
    browse.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
    const std::unique_ptr<ITEMIDLIST, ItemIdListFree> chosen(SHBrowseForFolderW(&browse));
    if (!chosen) return std::nullopt;
    // The call fails rather than truncate a longer path; a failure leaves the choice unmade.
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.get(), buffer) || buffer[0] == L'\0') return std::nullopt;
    return PickedInstallFolder(buffer);
}

std::optional<std::wstring> AcceptTypedInstallFolder(HWND owner, const std::wstring& typed) {
    const InstallFolderVerdict verdict = CheckInstallFolder(typed, CurrentSystemFolders());
    if (verdict == InstallFolderVerdict::Accepted) return NormalizeTypedFolder(typed);
    MessageBoxW(owner, RefusalText(verdict), L"安装路径无效", MB_OK | MB_ICONWARNING);
    return std::nullopt;
}
