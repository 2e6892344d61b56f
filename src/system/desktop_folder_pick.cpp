#include "system/desktop_folder_pick.h"

#include <shlobj.h>

#include "system/desktop_shell.h"

namespace {

// The longest path Windows hands a program; an answer beyond it is no path at all.
constexpr UINT kLongestPath = 32767;

constexpr long kBrowseOptions = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE | BIF_UAHINT;

// The path of the folder the browser answered with, when it is one a program can use: not empty,
// no longer than any path can be and without a character that would cut it short.
DesktopFolderPick PathOf(Folder& chosen) {
    UniqueComPtr<Folder2> withSelf;
    if (FAILED(chosen.QueryInterface(IID_Folder2, withSelf.put_void())) || !withSelf) return {};
    UniqueComPtr<FolderItem> self;
    if (FAILED(withSelf->get_Self(reinterpret_cast<FolderItem**>(self.put_void()))) || !self) return {};
    ScopedText path;
    if (FAILED(self->get_Path(path.put())) || path.get() == nullptr) return {};
    const UINT length = SysStringLen(path.get());
    if (length == 0 || length > kLongestPath || wcslen(path.get()) != length) return {};
    return {DesktopFolderPickOutcome::Picked, std::wstring(path.get(), length)};
}

struct PickerSearch {
    const std::wstring* title;
    DWORD ownProcess;
};

// A dialog of another process that shows `title` in one of its texts is the browser asked for.
BOOL CALLBACK CancelPickerWithTitle(HWND window, LPARAM target) {
    const auto* search = reinterpret_cast<const PickerSearch*>(target);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->ownProcess || std::wstring(className) != L"#32770") return TRUE;
    for (HWND child = FindWindowExW(window, nullptr, L"Static", nullptr); child != nullptr;
         child = FindWindowExW(window, child, L"Static", nullptr)) {
        wchar_t text[64] = {};
        GetWindowTextW(child, text, 64);
        if (*search->title == text) {
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            break;
        }
    }
    return TRUE;
}

}  // namespace

DesktopFolderPick PickFolderAsDesktopUser(const std::wstring& title) {
    const DesktopShell shell = ReachDesktopShell();
    if (!shell) return {DesktopFolderPickOutcome::NoDesktopShell, {}};
    // The browser opens in the shell's process; the installer's window has the user's attention,
    // so the shell may bring the browser in front of it.
    AllowSetForegroundWindow(shell.processId != 0 ? shell.processId : ASFW_ANY);
    const ScopedText titleText(title);
    if (titleText.get() == nullptr) return {};
    // No owner window: a window of the installer cannot own one of a process with fewer rights.
    ScopedVariant desktopRoot(static_cast<long>(ssfDESKTOP));
    UniqueComPtr<Folder> chosen;
    const HRESULT answer = shell.dispatch->BrowseForFolder(0, titleText.get(), kBrowseOptions, desktopRoot.value(),
                                                           reinterpret_cast<Folder**>(chosen.put_void()));
    if (FAILED(answer)) return {};
    if (!chosen) return {DesktopFolderPickOutcome::Cancelled, {}};
    return PathOf(*chosen.get());
}

void CloseDesktopFolderPicker(const std::wstring& title) {
    PickerSearch search{&title, GetCurrentProcessId()};
    EnumWindows(&CancelPickerWithTitle, reinterpret_cast<LPARAM>(&search));
}
