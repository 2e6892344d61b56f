#include "shell/application.h"

#include "engine/installer_composer.h"
#include "engine/steps_script.h"
#include "params/install_params.h"
#include "reporting/channel_identity.h"
#include "reporting/user_data_file.h"

CNuvestraApp::CNuvestraApp()
    : script_(std::make_shared<CStepsScript>(GetInstallParams())), qidGlobal_(std::make_shared<CQidGlobal>()) {}

CNuvestraApp::~CNuvestraApp() = default;

void CNuvestraApp::Init(bool silent) {
    InstallParams* params = GetInstallParams();
    params->ApplyDefaults();
    qidGlobal_->Init();
    params->SetInt(param::kSilent, silent ? 1 : 0);
}

ExitCode CNuvestraApp::Run() {
    const ExitCode result = GetInstallParams()->GetInt(param::kSilent) != 0 ? RunSilent() : RunWizard();
    // Written whatever the mode and whether or not anything was installed.
    WriteUserDataFile();
    return result;
}

ExitCode CNuvestraApp::RunSilent() {
    CInstallerComposer* composer = GetComposer();
    composer->Start(script_.get(), {}, {}, {});
    return composer->LastOutcome() == InstallOutcome::Completed ? ExitCode::Success : ExitCode::InstallFailed;
}

ExitCode CNuvestraApp::RunWizard() { return ExitCode::Success; }
