#include "engine/install_runner.h"

#include <windows.h>

#include <system_error>
#include <thread>
#include <utility>

InstallResult InstallRunner::Start(Job job, InstallThreadMode mode, const ProgressCallback& progress,
                                   const StateCallback& state, const CompleteCallback& complete) {
    if (!job) return FailureOf(FailureKind::NotStarted);
    progressCallback_ = progress;
    stateCallback_ = state;
    completeCallback_ = complete;
    outcome_ = InstallOutcome::NotRun;
    {
        const std::lock_guard lock(failureMutex_);
        failure_.reset();
    }
    cancelRequested_ = false;

    std::thread installThread;
    try {
        installThread = std::thread(&InstallRunner::Run, this, std::move(job));
    } catch (const std::system_error&) {
        // No thread to run the install (the system is out of threads or memory): it failed
        // before it began, and its starter hears so the same way as of any other failure.
        outcome_ = InstallOutcome::Failed;
        const InstallFailure failure = FailureOf(FailureKind::NotStarted);
        PostFailure(failure);
        return failure;
    }
    if (mode == InstallThreadMode::WaitForEnd) {
        installThread.join();
    } else {
        installThread.detach();
    }
    return {};
}

void InstallRunner::Run(const Job& job) {
    // Every report is posted before the outcome is stored.
    if (job(*this).ok()) {
        outcome_ = InstallOutcome::Completed;
    } else {
        outcome_ = cancelRequested_ ? InstallOutcome::Cancelled : InstallOutcome::Failed;
    }
}

void InstallRunner::ReportEnd(const InstallResult& result) {
    if (!result.ok()) {
        PostFailure(result.failure());
        return;
    }
    Post([this] {
        if (completeCallback_) completeCallback_();
    });
}

bool InstallRunner::AwaitCancelDecision() const {
    while (cancelDecisionPending_.load() && !cancelRequested_.load()) Sleep(20);
    return cancelRequested_.load();
}

void InstallRunner::Post(std::function<void()> closure) {
    if (postToUiThread_ != nullptr) postToUiThread_(std::move(closure));
}

// Each closure reads the callback when it runs on the UI thread, not when it is posted.
void InstallRunner::PostProgress(const std::wstring& text, int percent) {
    Post([this, text, percent] {
        if (progressCallback_) progressCallback_(text, percent);
    });
}

void InstallRunner::PostFailure(const InstallFailure& failure) {
    {
        const std::lock_guard lock(failureMutex_);
        if (!failure_) failure_ = failure;
    }
    Post([this, failure] {
        if (stateCallback_) stateCallback_(failure.kind == FailureKind::Cancelled ? InstallCancelled : InstallFailed, failure);
    });
}

std::optional<InstallFailure> InstallRunner::LastFailure() const {
    const std::lock_guard lock(failureMutex_);
    return failure_;
}
