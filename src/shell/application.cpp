#include "shell/application.h"

#include <windows.h>

#include <memory>

#include "engine/installer_composer.h"
#include "engine/steps_script.h"
#include "params/install_params.h"
#include "payload/setup_records.h"
#include "reporting/channel_identity.h"
#include "reporting/user_data_file.h"
#include "shell/failure_report.h"
#include "shell/install_log_start.h"
#include "system/crash_dump.h"
#include "system/install_log.h"
#include "toolkit/window/paint_manager.h"
#include "wizard/main_wnd.h"
#include "wizard/taskbar_progress.h"
#include "wizard/wizard_skin.h"

namespace {

// Style of the wizard window: the toolkit's dialog style (popup with caption and system menu),
// shown only once it has been centred.
constexpr DWORD kWizardWindowStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// Ends the process at once, the install thread with it, before static objects it uses (the
// parameter table, the script, the engine) are destroyed under it.
[[noreturn]] void EndProcessNow(ExitCode code) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code));
}

}  // namespace

CNuvestraApp::CNuvestraApp()
    : script_(std::make_shared<CStepsScript>(GetInstallParams())), qidGlobal_(std::make_shared<CQidGlobal>()) {}

CNuvestraApp::~CNuvestraApp() = default;

void CNuvestraApp::Init(bool silent, const std::wstring& logFile) {
    InstallParams* params = GetInstallParams();
    params->ApplyDefaults();
    qidGlobal_->Init();
    silent_ = silent;
    StartInstallLog(logFile, LogRunFacts{.silent = silent, .channelId = qidGlobal_->ChannelId()});
    // A dump holds the process's memory: it goes among the installer's records, which only
    // administrators can read, never beside the program.
    if (const SetupRecords records = SetupRecords::Hold(); records.valid()) SetCrashDumpFolder(records.Folder());
    params->SetInt(param::kSilent, silent ? 1 : 0);
    // A run killed half-way is put right before anything else, whether or not this one goes on
    // to install, so the install folder is decided and checked as it was before that run.
    RecoverInterruptedInstalls();
    LoadSkin();
}

void CNuvestraApp::LoadSkin() {
    if (silent_) return;
    dispatcher_.emplace();
    LoadWizardSkin(skinBuffer_);
}

ExitCode CNuvestraApp::Run(const InstallFolderDecision& installFolder) {
    // Kept in the table only for the user data file, which records the folder installed.
    GetInstallParams()->SetString(param::kInstallPath, installFolder.folder);
    const ExitCode result = silent_ ? RunSilent(installFolder.folder) : RunWizard(installFolder);
    // Written whatever the mode and whether or not anything was installed.
    WriteUserDataFile();
    if (const std::optional<InstallFailure> failure = GetComposer()->LastFailure()) {
        InstallLog::Get().Line(L"failed: " + PlainFailureText(*failure));
    }
    EndInstallLog(result);
    if (installLeftRunning_) EndProcessNow(result);
    return result;
}

ExitCode CNuvestraApp::RunSilent(const std::wstring& installFolder) {
    CInstallerComposer* composer = GetComposer();
    composer->Start(script_.get(), installFolder, InstallThreadMode::WaitForEnd, {}, {}, {});
    if (composer->LastOutcome() == InstallOutcome::Completed) return ExitCode::Success;
    const std::optional<InstallFailure> failure = composer->LastFailure();
    if (!failure) return ExitCode::InstallFailed;
    PrintFailure(*failure);
    return ExitCodeForFailure(failure->kind);
}

ExitCode CNuvestraApp::RunWizard(const InstallFolderDecision& installFolder) {
    auto mainWindow = std::make_shared<CMainWnd>(*GetComposer(), *script_, installFolder.folder);
    // A layout that cannot be loaded ends the process inside Create (exit code 1).
    if (mainWindow->Create(nullptr, L"安装向导", kWizardWindowStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr) == nullptr) {
        return ExitCode::LayoutLoadFailed;
    }
    mainWindow->CenterWindow();
    ::ShowWindow(mainWindow->GetHWND(), SW_SHOW);
    SkinUI::CPaintManagerUI::RunMessageLoop();

    // Wind-down: the taskbar list goes first, so the reports still queued update the page only.
    TaskbarProgress::Get().Release();
    if (dispatcher_) dispatcher_->Drain();
    dispatcher_.reset();
    installLeftRunning_ = mainWindow->InstallStarted() && GetComposer()->LastOutcome() == InstallOutcome::NotRun;
    const bool cancelled = mainWindow->CancelledByUser();
    mainWindow.reset();
    return cancelled ? ExitCode::UserCancelled : ExitCode::Success;
}
