#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/install_failure.h"
#include "engine/install_result.h"
#include "engine/install_state.h"
#include "frame/ui_thread_poster.h"

// How the last install ended, as the silent run reports it through the exit code.
enum class InstallOutcome { NotRun, Completed, Failed, Cancelled };

// Whether the starter waits for the install thread (a silent install has nothing else to do) or
// lets it run beside its message loop (the wizard).
enum class InstallThreadMode { WaitForEnd, Detach };

// Runs one install on a thread of its own, carries the cancel to it, and turns its reports into
// closures that run on the UI thread through the poster it was given. It never touches a window,
// and knows nothing of what the install does.
class InstallRunner {
public:
    // The install itself, run on the install thread with this runner to report through. It
    // reports its own end (ReportEnd) before it releases what it holds, so the starter hears of
    // it without waiting for that.
    using Job = std::function<InstallResult(InstallRunner& runner)>;
    using ProgressCallback = std::function<void(const std::wstring&, int)>;
    // A failure arrives with its reason.
    using StateCallback = std::function<void(const InstallEndState&, const InstallFailure&)>;
    using CompleteCallback = std::function<void()>;

    explicit InstallRunner(UiThreadPoster postToUiThread) : postToUiThread_(postToUiThread) {}

    // Starts `job` on the install thread, waiting for it when `mode` says so. Fails for an empty job (nothing happens, nothing is
    // reported) or when no install thread can be started (the failure is also reported).
    InstallResult Start(Job job, InstallThreadMode mode, const ProgressCallback& progress,
                        const StateCallback& state, const CompleteCallback& complete);

    void PostProgress(const std::wstring& text, int percent);
    // Reports the install's end: its completion, or why it stopped (which is recorded).
    void ReportEnd(const InstallResult& result);

    InstallOutcome LastOutcome() const { return outcome_.load(); }
    // Why the last install failed; nothing when it did not fail (or has not ended).
    std::optional<InstallFailure> LastFailure() const;

    // Asks the running install to stop and undo what it did. Unpacking stops within about a
    // second; moving files in is never interrupted, the install stops after it. Any thread.
    void RequestCancel() { cancelRequested_ = true; }
    bool CancelRequested() const { return cancelRequested_.load(); }
    // While the user is being asked whether to cancel, the install waits at its next point of no
    // return instead of passing it. Any thread.
    void SetCancelDecisionPending(bool pending) { cancelDecisionPending_ = pending; }
    // Waits for a pending decision, then says whether the install is to stop. The install thread.
    bool AwaitCancelDecision() const;
    const std::atomic<bool>* CancelFlag() const { return &cancelRequested_; }

private:
    void Run(const Job& job);
    void Post(std::function<void()> closure);
    void PostFailure(const InstallFailure& failure);

    UiThreadPoster postToUiThread_;
    ProgressCallback progressCallback_;
    StateCallback stateCallback_;
    CompleteCallback completeCallback_;
    std::atomic<InstallOutcome> outcome_{InstallOutcome::NotRun};
    mutable std::mutex failureMutex_;
    std::optional<InstallFailure> failure_;
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> cancelDecisionPending_{false};
};
