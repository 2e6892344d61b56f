#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "system/desktop_folder_pick.h"

// The install folder browser, shown by the desktop shell with the desktop user's rights and
// waited for on a thread of its own, so the wizard's window goes on answering while it is open.
// At most one is open at a time.
class InstallFolderPicker {
public:
    // The browser's title, by which it is found again to be closed.
    static constexpr wchar_t kTitle[] = L"请选择安装路径";

    InstallFolderPicker() = default;
    ~InstallFolderPicker();
    InstallFolderPicker(const InstallFolderPicker&) = delete;
    InstallFolderPicker& operator=(const InstallFolderPicker&) = delete;

    // Opens the browser; once it is answered (or could not be shown) `message` is posted to
    // `window`, whose handler then calls TakeAnswer. False when one is open already or no thread
    // could be started for it.
    bool Open(HWND window, UINT message);
    bool IsOpen() const { return pending_ != nullptr; }
    // The answer the posted message announced; nothing when none has come (a stray message).
    std::optional<DesktopFolderPick> TakeAnswer();
    // Closes an open browser, as its cancel button would; its answer is no longer taken.
    void Close();

private:
    struct Pending;
    std::shared_ptr<Pending> pending_;
};
