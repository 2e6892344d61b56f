#include "report_recorder.h"

#include <windows.h>

#include "engine/installer_composer.h"
#include "engine/steps_script.h"
#include "shell/ui_dispatcher.h"

namespace {

void DispatchQueuedMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

std::vector<RecordedReport> RunAndRecordReports(
    CStepsScript* script, const InstallRequest& request,
    const std::function<void(CInstallerComposer&, const RecordedReport&)>& onProgress) {
    static const UiDispatchWindow dispatcher;

    std::vector<RecordedReport> reports;
    CInstallerComposer composer(&PostToUiThread);
    composer.Start(
        script, request, InstallThreadMode::Detach,
        [&](const std::wstring& text, int percent) {
            reports.push_back({RecordedReport::Kind::Progress, text, percent});
            if (onProgress) onProgress(composer, reports.back());
        },
        [&](const eState& state, const InstallFailure&) {
            reports.push_back({RecordedReport::Kind::Failed, L"", static_cast<int>(state)});
        },
        [&] { reports.push_back({RecordedReport::Kind::Completed, L"", 0}); });
    // Every report is posted before the script's result is stored, so once the outcome is known
    // one more pass over the queue collects the last of them.
    while (composer.LastOutcome() == InstallOutcome::NotRun) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        DispatchQueuedMessages();
    }
    DispatchQueuedMessages();
    return reports;
}

InstallRequest TestInstallRequest(const std::wstring& installPath) {
    return InstallRequest{.folder = installPath, .shortcuts = {.startMenu = false, .desktop = false}};
}
