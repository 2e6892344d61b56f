#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/install_runner.h"
#include "engine/steps/install_steps.h"
#include "payload/payload_resource.h"

namespace {

// Unpacking reports its share through the payload's progress function; the install shows it as
// a whole percentage under its own status text.
void PostUnpackProgress(float percent, void* runner) {
    static_cast<InstallRunner*>(runner)->PostProgress(L"正在解压文件...", static_cast<int>(percent));
    ReachInstallPhase(InstallPhase::Unpacking);
}

}  // namespace

InstallResult UnpackStep(InstallContext& context) {
    // The status line shows both of the wizard's steps before the unpacking, with nothing written
    // between them: the payload is unpacked where the running image holds it, so no copy of it
    // lies anywhere another user could change or swap it before it is read.
    InstallRunner& runner = context.runner;
    runner.PostProgress(L"正在创建解压文件...", 0);
    runner.PostProgress(L"开始解压文件...", 0);
    UnpackOutcome unpacked = UnpackPayload(PayloadBytes(), context.staged->StagingFolder(), &PostUnpackProgress,
                                                 &runner, runner.CancelFlag());
    if (unpacked.result != ExtractResult::Completed) return UnpackFailureReason(unpacked, context.request.folder);
    context.unpackedFiles = std::move(unpacked.files);
    return {};
}
