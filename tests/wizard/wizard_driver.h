#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "base/unique_resource.h"

// Drives a running wizard the way a person does: it starts setup.exe, finds its window, clicks
// at the places the skin puts the controls and presses keys, all through the system's input
// queue (SendInput), and looks at what the screen shows.
class WizardDriver {
public:
    // Starts `setupPath` with no arguments; `stayVariable` set makes the demo payload's programs
    // keep running once started (so the install's first-run step holds it for a while). With
    // `windowClass`, the window driven is the one of that class whichever process shows it (the
    // uninstaller shows its window from a copy it starts), otherwise the wizard's of the program.
    explicit WizardDriver(const std::wstring& setupPath, bool stayVariable = false, const wchar_t* windowClass = nullptr);
    ~WizardDriver();
    WizardDriver(const WizardDriver&) = delete;
    WizardDriver& operator=(const WizardDriver&) = delete;

    bool Started() const { return process_.get() != nullptr; }
    // Waits for the wizard window to be shown; false when none appears in time.
    bool WaitForWindow(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    HWND Window() const { return window_; }
    DWORD ProcessId() const { return processId_; }
    bool WindowAlive() const { return window_ != nullptr && IsWindow(window_); }
    SIZE WindowSize() const;

    // A left click at a point given relative to the window's top-left corner.
    void Click(int x, int y);
    // Presses the left button at (x, y) of the window, moves the mouse by (dx, dy) and lets go.
    void Drag(int x, int y, int dx, int dy);
    POINT WindowPosition() const;
    // A key, optionally while a modifier key (VK_MENU, VK_CONTROL) is held.
    void PressKey(WORD key, WORD modifier = 0);
    // Types `text` character by character into the control that has the keyboard focus.
    void TypeText(const std::wstring& text);

    // The colour at a point of the window, as the screen shows it.
    COLORREF PixelAt(int x, int y) const;

    // Waits for setup.exe to end; its exit code, or nothing when it is still running.
    bool WaitForExit(std::chrono::milliseconds timeout, DWORD& exitCode);

private:
    // Activates the wizard's window and waits, up to two seconds, until it is the active one with
    // the keyboard focus, then until the wizard waits for input.
    void MakeForeground();
    bool HasKeyboardFocus() const;

    UniqueHandle process_;
    DWORD processId_ = 0;
    // The stay marker this driver made, removed when it goes.
    bool stayMarker_ = false;
    const wchar_t* windowClass_ = nullptr;
    HWND window_ = nullptr;
};

// Replaces the payload resource of the program at `path` with bytes that are no archive, so
// its install fails at unpacking.
bool DamagePayload(const std::wstring& path);

// Polls `condition` every `interval` until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(100));

// The skin's colours as the tests tell them apart.
bool IsBrandBlue(COLORREF color);
bool IsDisabledGrey(COLORREF color);
