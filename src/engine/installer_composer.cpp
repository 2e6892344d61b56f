/*
 * Runs an install script on a thread of its own and carries its reports to the UI thread. Start
 * stores the three UI callbacks, clears the outcome, the kept failure and the cancel flag, then
 * starts RunScript on a new thread, which it either joins or detaches depending on the mode.
 * RunScript hands the script this composer and turns the script's result into the outcome.
 * PostProgress, PostFailure and PostComplete each wrap a callback call in a closure given to
 * postToUiThread_. The first failure of a run is kept under failureMutex_ for LastFailure.
 */
#include "engine/installer_composer.h"

#include <windows.h>

#include <system_error>
#include <thread>
#include <utility>

#include "engine/steps_script.h"

int CInstallerComposer::Start(CStepsScript* script, const InstallRequest& request, InstallThreadMode mode,
                              const ProgressCallback& progress, const StateCallback& state,
                              const CompleteCallback& complete) {
    // A null script returns -1 before anything is reset, so the previous run's callbacks and
    // outcome stay as they were.
    if (script == nullptr) return -1;
    // The callbacks are set before the thread starts, because the closures posted by that thread
    // read these members.
    progressCallback_ = progress;
    stateCallback_ = state;
    completeCallback_ = complete;
    outcome_ = InstallOutcome::NotRun;
    {
        const std::lock_guard lock(failureMutex_);
        // Cleared under the lock, so LastFailure never shows an earlier run's failure and
        // PostFailure keeps the first failure of this run.
        failure_.reset();
    }
    cancelRequested_ = false;

    std::thread installThread;
    try {
        installThread = std::thread(&CInstallerComposer::RunScript, this, script, request);
    } catch (const std::system_error&) {
        // No thread to run the install (the system is out of threads or memory): it failed
        // before it began, and its starter hears so the same way as of any other failure.
        outcome_ = InstallOutcome::Failed;
        PostFailure(FailureOf(FailureKind::NotStarted));
        return -1;
    }
    if (mode == InstallThreadMode::WaitForEnd) {
        // With WaitForEnd, Start returns only after RunScript has set outcome_.
        installThread.join();
    } else {
        // Once detached, this composer must outlive the thread, since RunScript and every posted
        // closure use `this`.
        installThread.detach();
    }
    return 0;
}

void CInstallerComposer::RunScript(CStepsScript* script, const InstallRequest& request) {
    script->BindComposer(this);
    if (script->Run(request)) {
        outcome_ = InstallOutcome::Completed;
    } else {
        // A false result counts as Cancelled only if a cancel was requested by the time Run
        // returned; otherwise it is Failed.
        outcome_ = cancelRequested_ ? InstallOutcome::Cancelled : InstallOutcome::Failed;
    }
}

// Polls every 20 ms while a cancel decision is pending and stops early once a cancel is requested;
// with nothing pending it returns at once. The result is the cancel flag.
bool CInstallerComposer::AwaitCancelDecision() const {
    while (cancelDecisionPending_.load() && !cancelRequested_.load()) Sleep(20);
    return cancelRequested_.load();
}

void CInstallerComposer::Post(std::function<void()> closure) {
    // Without a poster the closure is dropped and no callback runs.
    if (postToUiThread_ != nullptr) postToUiThread_(std::move(closure));
}

// Each closure reads the callback when it runs on the UI thread, not when it is posted.
void CInstallerComposer::PostProgress(const std::wstring& text, int percent) {
    Post([this, text, percent] {
        if (progressCallback_) progressCallback_(text, percent);
    });
}

void CInstallerComposer::PostFailure(const InstallFailure& failure) {
    {
        const std::lock_guard lock(failureMutex_);
        // Only the first failure is kept: for NotStarted followed by Cancelled, LastFailure gives
        // NotStarted, yet both are still posted.
        if (!failure_) failure_ = failure;
    }
    Post([this, failure] {
        // A Cancelled failure reaches the UI as InstallCancelled; every other kind reaches it as
        // InstallFailed.
        if (stateCallback_) stateCallback_(failure.kind == FailureKind::Cancelled ? InstallCancelled : InstallFailed, failure);
    });
}

std::optional<InstallFailure> CInstallerComposer::LastFailure() const {
    const std::lock_guard lock(failureMutex_);
    return failure_;
}

void CInstallerComposer::PostComplete() {
    Post([this] {
        if (completeCallback_) completeCallback_();
    });
}
