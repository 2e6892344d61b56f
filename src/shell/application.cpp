#include "shell/application.h"

#include <windows.h>

#include <memory>

#include "engine/install_recovery.h"
#include "engine/install_runner.h"
#include "engine/install_sequence.h"
#include "frame/run_log.h"
#include "params/install_params.h"
#include "payload/setup_records.h"
#include "reporting/channel_identity.h"
#include "reporting/user_data_file.h"
#include "shell/failure_report.h"
#include "shell/install_log_start.h"
#include "system/crash_dump.h"
#include "system/install_log.h"
#include "toolkit/window/message_loop.h"
#include "uninstall/uninstall_run.h"
#include "wizard/taskbar_progress.h"
#include "wizard/wizard_skin.h"
#include "wizard/wizard_window.h"

namespace {

// Style of the wizard window: the toolkit's dialog style (popup with caption and system menu),
// shown only once it has been centred.
constexpr DWORD kWizardWindowStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// Ends the process at once, the install thread with it, before static objects it uses (the
// install runner, the report) are destroyed under it.
[[noreturn]] void EndProcessNow(ExitCode code) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code));
}

}  // namespace

InstallerApplication::InstallerApplication()
    : channelIdentity_(std::make_shared<ChannelIdentity>()) {}

InstallerApplication::~InstallerApplication() = default;

void InstallerApplication::Init(const LaunchOptions& options) {
    InstallParams* params = GetInstallParams();
    params->ApplyDefaults();
    channelIdentity_->Init();
    request_.silent = options.silent;
    request_.logFile = options.logFile;
    request_.channelId = channelIdentity_->ChannelId();
    request_.userDataFile = params->GetString(param::kUserDataFilePath);
    // The wizard's page starts from these and makes its own request when the user starts it.
    request_.shortcuts = ShortcutChoicesFrom(*params);
    StartInstallLog(request_.logFile, LogRunFacts{.silent = request_.silent,
                                                  .channelId = request_.channelId,
                                                  .channelNote = channelIdentity_->Note()});
    // A dump holds the process's memory: it goes among the installer's records, which only
    // administrators can read, never beside the program.
    if (const SetupRecords records = SetupRecords::Hold(); records.valid()) SetCrashDumpFolder(records.Folder());
    // A run killed half-way is put right before anything else, whether or not this one goes on
    // to install, so the install folder is decided and checked as it was before that run. A
    // removal killed before it committed puts the product back the same way.
    RecoverInterruptedInstalls();
    RecoverInterruptedUninstalls();
    LoadSkin();
}

void InstallerApplication::LoadSkin() {
    if (request_.silent) return;
    dispatcher_.emplace();
    LoadWizardSkin(skinBuffer_);
}

ExitCode InstallerApplication::Run(const InstallFolderDecision& installFolder) {
    request_.folder = installFolder.folder;
    const ExitCode result = request_.silent ? RunSilent() : RunWizard();
    // Written whatever the mode and whether or not anything was installed; a wizard that could
    // not open leaves it as it was.
    if (result != ExitCode::LayoutLoadFailed) RecordInUserDataFile(InstallFolderToRecord());
    if (const std::optional<InstallFailure> failure = GetInstallRunner()->LastFailure()) {
        InstallLog::Get().Line(L"failed: " + PlainFailureText(*failure));
    }
    EndRunLog(result);
    if (installLeftRunning_) EndProcessNow(result);
    return result;
}

std::wstring InstallerApplication::InstallFolderToRecord() const {
    // The wizard's folder field writes what it shows to the table, and the wizard what it installs into.
    return request_.silent ? request_.folder.Text() : GetInstallParams()->GetString(param::kInstallPath);
}

void InstallerApplication::RecordInUserDataFile(const std::wstring& installFolder) const {
    WriteUserDataFile(UserDataRecord{.file = GetInstallParams()->GetString(param::kUserDataFilePath),
                                     .installFolder = installFolder,
                                     .encipheredChannelId = EncipheredChannelId(request_.channelId)});
}

ExitCode InstallerApplication::RunSilent() {
    InstallRunner* runner = GetInstallRunner();
    // Its failure to start is the runner's last failure.
    (void)runner->Start(InstallSequenceJob(request_), InstallThreadMode::WaitForEnd, {}, {}, {});
    if (runner->LastOutcome() == InstallOutcome::Completed) return ExitCode::Success;
    const std::optional<InstallFailure> failure = runner->LastFailure();
    if (!failure) return ExitCode::InstallFailed;
    PrintFailure(*failure);
    return ExitCodeForFailure(failure->kind);
}

ExitCode InstallerApplication::RunWizard() {
    // The folder field's scratch starts at the decided folder.
    GetInstallParams()->SetString(param::kInstallPath, request_.folder.Text());
    auto mainWindow = std::make_shared<WizardWindow>(*GetInstallRunner(), request_);
    // A layout that cannot be loaded has been shown to the user, and no window was made.
    if (mainWindow->Create(nullptr, L"安装向导", kWizardWindowStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr) == nullptr) {
        return ExitCode::LayoutLoadFailed;
    }
    mainWindow->CenterWindow();
    ::ShowWindow(mainWindow->GetHWND(), SW_SHOW);
    SkinUI::RunMessageLoop();

    // Wind-down: the taskbar list goes first, so the reports still queued update the page only.
    TaskbarProgress::Get().Release();
    if (dispatcher_) dispatcher_->Drain();
    dispatcher_.reset();
    installLeftRunning_ = mainWindow->InstallStarted() && GetInstallRunner()->LastOutcome() == InstallOutcome::NotRun;
    const bool cancelled = mainWindow->CancelledByUser();
    mainWindow.reset();
    return cancelled ? ExitCode::UserCancelled : ExitCode::Success;
}
