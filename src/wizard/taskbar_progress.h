#pragma once

#include <windows.h>
#include <shobjidl.h>

#include "base/unique_com.h"

// The main window's taskbar button as a progress display. One holder for the process, used on
// the UI thread only. Creating the taskbar list is tried once; if it fails, progress shows on
// the progress page alone.
class TaskbarProgress {
public:
    static TaskbarProgress& Get();

    // Binds the holder to `window` and creates the taskbar list, unless one exists or an
    // earlier attempt failed. COM must be initialised on the calling thread.
    void Bind(HWND window);
    // Shows `percent` of 100 on the bound window's taskbar button; nothing without a list.
    void SetPercent(int percent);
    // Shows the bound window's taskbar button in the error state (red), full width.
    void ShowError();
    // Lets go of the taskbar list (before COM goes away); later calls show nothing.
    void Release();

private:
    TaskbarProgress() = default;

    UniqueComPtr<ITaskbarList3> list_;
    HWND window_ = nullptr;
    bool creationFailed_ = false;
};
