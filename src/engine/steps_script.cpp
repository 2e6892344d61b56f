#include "engine/steps_script.h"

#include <windows.h>

#include <thread>

#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/installer_composer.h"
#include "engine/step_clock.h"
#include "params/install_params.h"
#include "params/product.h"
#include "payload/archive_extract.h"
#include "payload/payload_resource.h"
#include "payload/staged_install.h"
#include "registration/com_servers.h"
#include "registration/registry_entries.h"
#include "reporting/http_client.h"
#include "system/install_log.h"
#include "system/permissions.h"
#include "system/process_control.h"

namespace {

// Unpacking reports its share through the payload's progress function; the install shows it as
// a whole percentage under its own status text.
void PostUnpackProgress(float percent, void* composer) {
    static_cast<CInstallerComposer*>(composer)->PostProgress(L"正在解压文件...", static_cast<int>(percent));
    ReachInstallPhase(InstallPhase::Unpacking);
}

// Why a step of the staged install could not make, move or copy what it had to: the file in use,
// the folder that cannot be written or the disk that filled, as for the unpacking.
InstallFailure StagingFailureReason(const StagedInstall& staged, const std::wstring& installFolder) {
    const UnpackFailure& failed = staged.FirstFailure();
    if (failed.path.empty()) return FolderFailure(installFolder, 0);
    return UnpackFailureReason(UnpackOutcome{ExtractResult::ExtractStopped, failed}, installFolder);
}

}  // namespace

bool CStepsScript::Fail(const InstallFailure& failure) {
    composer_->PostFailure(failure);
    return false;
}

bool CStepsScript::Run(const std::wstring& installFolder) {
    if (params_ == nullptr) return Fail(FailureOf(FailureKind::NotStarted));
    StepClock clock;
    composer_->PostProgress(L"正在检查安装环境...", 0);
    InstallLog::Get().Line(L"install folder: " + installFolder);

    // Every step receives the install folder with one backslash appended, always.
    const std::wstring installDirectory = installFolder + L"\\";
    StagedInstall::RecoverLeftovers(installFolder);
    const bool installFolderMadeAtStart = params_->GetString(param::kInstallFolderMadeAtStart) == installFolder;
    // Before anything is touched: no program ended, no folder made, no file written.
    if (const auto failure = CheckPayloadAndDiskSpace(installDirectory)) {
        // The folder start-up made for this run is still empty; a failed run leaves none behind.
        if (installFolderMadeAtStart) RemoveDirectoryW(installFolder.c_str());
        return Fail(*failure);
    }
    clock.Lap("payload and disk space check");
    StagedInstall staged(installFolder);
    if (!staged.Begin(installFolderMadeAtStart)) {
        return Fail(staged, StagingFailureReason(staged, installFolder));
    }
    clock.Lap("preparation");

    // The status line shows both of the wizard's steps before the unpacking, with nothing written
    // between them: the payload is unpacked where the running image holds it, so no copy of it
    // lies anywhere another user could change or swap it before it is read.
    composer_->PostProgress(L"正在创建解压文件...", 0);
    composer_->PostProgress(L"开始解压文件...", 0);
    // The unpacked files are opened to everyone as they are written, beside the decoding, so the
    // walk over the install folder below passes over the files moved in from the staging folder.
    const UnpackOutcome unpacked = UnpackPayload(PayloadBytes(), staged.StagingFolder(), &PostUnpackProgress,
                                                 composer_, composer_->CancelFlag(), /*openFilesToEveryone=*/true);
    if (unpacked.result != ExtractResult::Completed) return Fail(staged, UnpackFailureReason(unpacked, installFolder));
    if (composer_->AwaitCancelDecision()) return Fail(staged, FailureOf(FailureKind::Cancelled));
    clock.Lap("unpacking");
    // The report's network and security modules load on the side while the steps below mostly
    // wait on the file system and the shell; the report at the end then sends at once. Not
    // earlier: loading them can start a process (Wine's NTLM package does), which would stall the
    // decoding threads.
    std::jthread reportPreparation(&CHttpClient::Prepare);
    // Only a complete, checked payload ends the product's programs: until here they kept running.
    EndProcessesByName(product::kExecutables);
    RemoveComServersBeforeUnpack(installDirectory);
    if (!staged.MoveIn([] { ReachInstallPhase(InstallPhase::MovingIn); })) {
        return Fail(staged, StagingFailureReason(staged, installFolder));
    }
    if (composer_->AwaitCancelDecision()) return Fail(staged, FailureOf(FailureKind::Cancelled));
    clock.Lap("moving in");
    GrantEveryoneAccessToTree(installDirectory, staged.MovedInItems());
    clock.Lap("permissions");
    composer_->PostProgress(L"解压文件完成,正在写入安装环境,请稍后...", 100);

    ReregisterComServers(installDirectory);
    RunFirstRunProgram(installDirectory);
    // A link found where one is to be written is not written through.
    if (!staged.ProtectFiles(ShortcutFiles(installDirectory))) {
        return Fail(staged, StagingFailureReason(staged, installFolder));
    }
    ShortcutStep(installDirectory);
    ReachInstallPhase(InstallPhase::Registering);
    if (composer_->AwaitCancelDecision()) return Fail(staged, FailureOf(FailureKind::Cancelled));
    UninstallEntryStep(installDirectory);
    // From here on the new version stands: what follows only records and reports it.
    staged.Commit();
    AppInfoStep(installDirectory);
    clock.Lap("registration");
    reportPreparation.join();
    InstallReportStep();
    clock.Lap("report");

    composer_->PostComplete();
    return true;
}

bool CStepsScript::Fail(StagedInstall& staged, const InstallFailure& failure) {
    const bool cancelled = composer_->CancelRequested();
    if (cancelled) composer_->PostProgress(L"正在撤销安装...", 0);
    // The product's programs started since the move-in (the first-run program) would hold the
    // files that are to be put back.
    if (staged.HasTouchedInstallFolder()) EndProcessesByName(product::kExecutables);
    staged.RollBack();
    // A cancel stops the install whatever it then met; the user is told it was cancelled.
    return Fail(cancelled ? FailureOf(FailureKind::Cancelled) : failure);
}
