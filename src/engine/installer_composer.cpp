#include "engine/installer_composer.h"

#include <system_error>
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

    std::thread installThread;
    try {
        installThread = std::thread(&CInstallerComposer::RunScript, this, script);
    } catch (const std::system_error&) {
        // No thread to run the install (the system is out of threads or memory): it failed
        // before it began, and its starter hears so the same way as of any other failure.
        outcome_ = InstallOutcome::Failed;
        PostState(InstallFailed);
        return -1;
    }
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
