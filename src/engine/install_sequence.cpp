#include "engine/install_sequence.h"

#include <iterator>
#include <utility>

#include "engine/step_clock.h"
#include "engine/steps/install_steps.h"

namespace {

struct SequencedStep {
    InstallResult (*run)(InstallContext& context);
    // The timing lap the step closes, when it closes one.
    const char* lap = nullptr;
};

// The install's story. Nothing is touched before the transaction begins; from the move-in on,
// each point of no return first waits for a cancel the user is being asked about. From the
// commit on the new version stands: what follows only records and reports it.
constexpr SequencedStep kInstallSteps[] = {
    {CheckEnvironmentStep, "payload and disk space check"},
    {BeginTransactionStep},
    {CloseFolderToOthersStep},
    {RecordVersionStep, "preparation"},
    {UnpackStep},
    {WriteUninstallerStep},
    {CancelPointStep, "unpacking"},
    {StartReportPreparationStep},
    {EndProductProgramsStep},
    {RemoveComServersStep},
    {MoveInStep},
    {GatherInstalledFilesStep},
    {CancelPointStep, "moving in"},
    {AnnounceRegistrationStep},
    {RegisterComServersStep},
    {RunFirstRunProgramStep},
    {CreateShortcutsStep},
    {CancelPointStep},
    {WriteUninstallEntryStep, "registration"},
    {OpenToEveryoneStep, "permissions"},
    {WriteInstallRecordStep},
    {CommitStep},
    {WriteAppInfoStep, "application information"},
    {SendReportStep, "report"},
};

InstallResult RunSteps(InstallContext& context) {
    StepClock clock;
    for (const SequencedStep& step : kInstallSteps) {
        const InstallResult result = step.run(context);
        if (!result.ok()) return UndoInstall(context, result.failure());
        if (step.lap != nullptr) clock.Lap(step.lap);
    }
    return {};
}

}  // namespace

InstallResult RunInstallSequence(const InstallRequest& request, InstallRunner& runner) {
    InstallContext context(request, runner);
    const InstallResult result = RunSteps(context);
    // Before the context's end waits for the transaction's clean-up and the report's modules.
    runner.ReportEnd(result);
    return result;
}

InstallRunner::Job InstallSequenceJob(InstallRequest request) {
    return [request = std::move(request)](InstallRunner& runner) { return RunInstallSequence(request, runner); };
}
