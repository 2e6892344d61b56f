#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "uninstall/uninstall_progress.h"

// The messages the removal's thread posts to the uninstaller's window.
inline constexpr UINT kRemovalStatusMessage = WM_APP + 1;   // LPARAM: a new std::wstring, the receiver's
inline constexpr UINT kRemovalPercentMessage = WM_APP + 2;  // WPARAM: the percentage
inline constexpr UINT kRemovalEndMessage = WM_APP + 3;      // LPARAM: a new UninstallOutcome, the receiver's

// Carries the removal's reports from its thread to a window as posted messages, and the window's
// cancel back. The window outlives the removal's thread.
class PostedRemovalProgress : public UninstallProgress {
public:
    void BindWindow(HWND window) { window_ = window; }
    void RequestCancel() { cancelRequested_ = true; }

    void Status(const std::wstring& text) override;
    void Percent(int percent) override;
    bool CancelRequested() override { return cancelRequested_; }

private:
    HWND window_ = nullptr;
    std::atomic<bool> cancelRequested_{false};
};

// The removal's reports where nobody watches (the silent run): nothing is shown and nothing cancels.
class UnwatchedRemovalProgress : public UninstallProgress {
public:
    void Status(const std::wstring&) override {}
    void Percent(int) override {}
    bool CancelRequested() override { return false; }
};
