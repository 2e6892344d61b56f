#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "uninstall/uninstall_progress.h"

// Carries the removal's reports from its thread to the window's thread as typed calls, through
// the programs' one UI-thread dispatcher, and the window's cancel back.
class PostedRemovalProgress : public UninstallProgress {
public:
    // Runs on the window's thread with a new status line (none when only the percentage changed)
    // and the percentage (none when only the status changed).
    using Show = std::function<void(const std::optional<std::wstring>& status, std::optional<int> percent)>;

    void ShowThrough(Show show) { show_ = std::move(show); }
    void RequestCancel() { cancelRequested_ = true; }

    void Status(const std::wstring& text) override;
    void Percent(int percent) override;
    bool CancelRequested() override { return cancelRequested_; }

private:
    Show show_;
    std::atomic<bool> cancelRequested_{false};
};

// The removal's reports where nobody watches (the silent run): nothing is shown and nothing cancels.
class UnwatchedRemovalProgress : public UninstallProgress {
public:
    void Status(const std::wstring&) override {}
    void Percent(int) override {}
    bool CancelRequested() override { return false; }
};
