#include "engine/steps_script.h"

#include <windows.h>

#include <thread>

#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/installer_composer.h"
#include "engine/step_clock.h"
#include "params/product.h"
#include "payload/archive_extract.h"
#include "payload/payload_resource.h"
#include "payload/staged_install.h"
#include "registration/com_servers.h"
#include "registration/registry_entries.h"
#include "reporting/http_client.h"
#include "reporting/user_data_file.h"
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

void CStepsScript::TakeInstallFolderBack(const std::wstring& installDirectory) {
    // An earlier install left the folder open to every user (or it inherits their rights from
    // its parent), who could change its programs and libraries, or plant new ones, while the
    // install runs them elevated: the folder is closed to them before anything is moved into it
    // or run from it, and opened again only at the end. A folder closed to them stays as it is.
    if (!IsOpenToOrdinaryUsers(installDirectory)) return;
    takenBackFolder_ = installDirectory;
    InstallLog::Get().Line(L"the install folder is open to other users: closed to them for the install");
    if (!CloseTreeToAdministrators(installDirectory, installFolderAccessBefore_)) {
        InstallLog::Get().Line(L"some items of the install folder could not be closed to other users");
    }
}

void CStepsScript::RestoreInstallFolderAccess() {
    // Each item the rollback left has its access list from before the install back: open to
    // everyone when an earlier install had opened it. A folder the rollback removed is not there.
    if (!takenBackFolder_.empty()) RestoreTreeAccessLists(takenBackFolder_, installFolderAccessBefore_);
}

bool CStepsScript::Fail(const InstallFailure& failure) {
    composer_->PostFailure(failure);
    return false;
}

bool CStepsScript::Run(const InstallRequest& request) {
    const std::wstring& installFolder = request.folder;
    StepClock clock;
    composer_->PostProgress(L"正在检查安装环境...", 0);
    InstallLog::Get().Line(L"install folder: " + installFolder);

    // Every step receives the install folder with one backslash appended, always.
    const std::wstring installDirectory = installFolder + L"\\";
    // Interrupted installs were put back at start-up; what stands beside this folder under a
    // transaction folder's name now is no journal's, and stays as it is.
    StagedInstall::ReportUndescribedLeftovers(installFolder);
    // Before anything is touched: no program ended, no folder made, no file written.
    if (const auto failure = CheckPayloadAndDiskSpace(installDirectory)) return Fail(*failure);
    clock.Lap("payload and disk space check");
    StagedInstall staged(installFolder);
    if (!staged.Begin(/*installFolderMadeByRun=*/false)) {
        return Fail(staged, StagingFailureReason(staged, installFolder));
    }
    TakeInstallFolderBack(installDirectory);
    // From its first change the folder is the product's: a run killed half-way leaves a folder the
    // next run's install folder check recognises, so that run can put it right.
    RecordInstalledVersion(installFolder);
    clock.Lap("preparation");

    // The status line shows both of the wizard's steps before the unpacking, with nothing written
    // between them: the payload is unpacked where the running image holds it, so no copy of it
    // lies anywhere another user could change or swap it before it is read.
    composer_->PostProgress(L"正在创建解压文件...", 0);
    composer_->PostProgress(L"开始解压文件...", 0);
    const UnpackOutcome unpacked = UnpackPayload(PayloadBytes(), staged.StagingFolder(), &PostUnpackProgress,
                                                 composer_, composer_->CancelFlag());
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
    composer_->PostProgress(L"解压文件完成,正在写入安装环境,请稍后...", 100);

    ReregisterComServers(installDirectory);
    RunFirstRunProgram(installDirectory);
    // A link found where one is to be written is not written through.
    if (!staged.ProtectFiles(ShortcutFiles(installDirectory, request.shortcuts))) {
        return Fail(staged, StagingFailureReason(staged, installFolder));
    }
    ShortcutStep(installDirectory, request.shortcuts);
    ReachInstallPhase(InstallPhase::Registering);
    if (composer_->AwaitCancelDecision()) return Fail(staged, FailureOf(FailureKind::Cancelled));
    UninstallEntryStep(installDirectory);
    clock.Lap("registration");
    // The tree's last change, once nothing elevated runs from it any more: every file and folder
    // is opened to everyone, as the product expects. Before the commit, so that a run killed
    // here is still undone.
    GrantEveryoneAccessToTree(installDirectory);
    clock.Lap("permissions");
    // From here on the new version stands: what follows only records and reports it. A commit
    // that cannot be recorded would be rolled back by the next run, so this one rolls back now.
    if (!staged.Commit()) return Fail(staged, StagingFailureReason(staged, installFolder));
    AppInfoStep(installDirectory, request.channelId);
    clock.Lap("application information");
    reportPreparation.join();
    InstallReportStep(request.channelId);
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
    RestoreInstallFolderAccess();
    // A cancel stops the install whatever it then met; the user is told it was cancelled.
    return Fail(cancelled ? FailureOf(FailureKind::Cancelled) : failure);
}
