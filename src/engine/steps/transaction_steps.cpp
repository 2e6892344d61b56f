#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/install_runner.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "system/process_control.h"

InstallResult BeginTransactionStep(InstallContext& context) {
    context.staged.emplace(context.request.folder.Text());
    return StagingStepResult(context.staged->Begin(/*installFolderMadeByRun=*/false), context.request.folder);
}

InstallResult MoveInStep(InstallContext& context) {
    ReadPreviousInstallRecord(context);
    return StagingStepResult(context.staged->MoveIn([] { ReachInstallPhase(InstallPhase::MovingIn); }),
                             context.request.folder);
}

InstallResult CommitStep(InstallContext& context) {
    // A commit that cannot be recorded would be rolled back by the next run, so this one rolls
    // back now.
    return StagingStepResult(context.staged->Commit(), context.request.folder);
}

InstallFailure UndoInstall(InstallContext& context, const InstallFailure& failure) {
    if (!context.staged) return failure;
    const bool cancelled = context.runner.CancelRequested();
    if (cancelled) context.runner.PostProgress(L"正在撤销安装...", 0);
    // The product's programs started since the move-in (the first-run program) would hold the
    // files that are to be put back.
    if (context.staged->HasTouchedInstallFolder()) {
        EndProductProcesses(product::kExecutables, ProductProgramFolders(context));
    }
    context.staged->RollBack();
    // Each item the rollback left has its access list from before the install back: open to
    // everyone when an earlier install had opened it. A folder the rollback removed is not there.
    if (!context.folderClosedToOthers.empty()) {
        RestoreTreeAccessLists(context.folderClosedToOthers, context.folderAccessBefore);
    }
    // A cancel stops the install whatever it then met; the user is told it was cancelled.
    return cancelled ? FailureOf(FailureKind::Cancelled) : failure;
}
