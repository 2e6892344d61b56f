#include "engine/installer_composer.h"

#include <thread>

#include "engine/steps_script.h"
#include "params/install_params.h"
#include "shell/ui_dispatcher.h"

int CInstallerComposer::Start(CStepsScript* script, const ProgressCallback& progress, const StateCallback& state,
                              const CompleteCallback& complete) {
    if (script == nullptr) return -1;
    progressCallback_ = progress;
    stateCallback_ = state;
    completeCallback_ = complete;
    outcome_ = InstallOutcome::NotRun;

    std::thread installThread(&CInstallerComposer::RunScript, this, script);
    if (GetInstallParams()->GetInt(param::kSilent) != 0) {
        installThread.join();
    } else {
        installThread.detach();
    }
    return 0;
}

void CInstallerComposer::RunScript(CStepsScript* script) {
    script->BindComposer(this);
    outcome_ = script->Run() ? InstallOutcome::Completed : InstallOutcome::Failed;
}

// Each closure reads the callback when it runs on the UI thread, not when it is posted.
void CInstallerComposer::PostProgress(const std::wstring& text, int percent) {
    PostToUiThread([this, text, percent] {
        if (progressCallback_) progressCallback_(text, percent);
    });
}

void CInstallerComposer::PostState(eState state) {
    PostToUiThread([this, state] {
        if (stateCallback_) stateCallback_(state);
    });
}

void CInstallerComposer::PostComplete() {
    PostToUiThread([this] {
        if (completeCallback_) completeCallback_();
    });
}
