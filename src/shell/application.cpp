#include "shell/application.h"

#include "engine/installer_composer.h"
#include "engine/steps_script.h"
#include "params/install_params.h"

CNuvestraApp::CNuvestraApp() : script_(std::make_shared<CStepsScript>(GetInstallParams())) {}

CNuvestraApp::~CNuvestraApp() = default;

void CNuvestraApp::Init(bool silent) {
    InstallParams* params = GetInstallParams();
    params->ApplyDefaults();
    params->SetInt(param::kSilent, silent ? 1 : 0);
}

ExitCode CNuvestraApp::Run() {
    return GetInstallParams()->GetInt(param::kSilent) != 0 ? RunSilent() : RunWizard();
}

ExitCode CNuvestraApp::RunSilent() {
    CInstallerComposer* composer = GetComposer();
    composer->Start(script_.get(), {}, {}, {});
    return composer->LastOutcome() == InstallOutcome::Completed ? ExitCode::Success : ExitCode::InstallFailed;
}

ExitCode CNuvestraApp::RunWizard() { return ExitCode::Success; }
