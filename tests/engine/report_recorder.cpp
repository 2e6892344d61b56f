/*
 * Runs an install on a detached thread whose progress, failure and completion callbacks are posted
 * to this thread. It records each callback by pumping this thread's messages until the runner's
 * outcome leaves NotRun, then drains the queue once more.
 */
#include "report_recorder.h"

#include <windows.h>

#include "engine/install_runner.h"
#include "engine/install_sequence.h"
#include "frame/ui_dispatcher.h"

namespace {

void DispatchQueuedMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

std::vector<RecordedReport> RunAndRecordReports(
    const InstallRequest& request, const std::function<void(InstallRunner&, const RecordedReport&)>& onProgress) {
    // Static, so one dispatcher window lives for the whole test process and every call reuses it;
    // without a live window, posted reports would never run.
    static const UiDispatchWindow dispatcher;

    std::vector<RecordedReport> reports;
    InstallRunner runner(&PostToUiThread);
    (void)runner.Start(
        InstallSequenceJob(request), InstallThreadMode::Detach,
        [&](const std::wstring& text, int percent) {
            // The callbacks run on this thread inside the message pump, so the vector needs no
            // lock.
            reports.push_back({RecordedReport::Kind::Progress, text, percent});
            if (onProgress) onProgress(runner, reports.back());
        },
        [&](const InstallEndState& state, const InstallFailure&) {
            reports.push_back({RecordedReport::Kind::Failed, L"", static_cast<int>(state)});
        },
        [&] { reports.push_back({RecordedReport::Kind::Completed, L"", 0}); });
    // Every report is posted before the install's result is stored, so once the outcome is known
    // one more pass over the queue collects the last of them.
    while (runner.LastOutcome() == InstallOutcome::NotRun) {
        // Waits at most 50 ms, or until a message arrives, before pumping and checking the outcome
        // again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        DispatchQueuedMessages();
    }
    DispatchQueuedMessages();
    return reports;
}

InstallRequest TestInstallRequest(const std::wstring& installPath) {
    return InstallRequest{.folder = Path(installPath), .shortcuts = {.startMenu = false, .desktop = false}};
}
