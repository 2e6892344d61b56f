/*
 * Reports a silent install's failure, and the two refusals a run can meet before anything is
 * installed, on standard output. The text is converted to the console's code page. The refusals
 * also write their reason to the log and end the run log with the exit code they return.
 */
#include "shell/failure_report.h"

#include "base/ansi_text.h"
#include "frame/run_log.h"
#include "reporting/channel_identity.h"
#include "shell/install_log_start.h"
#include "system/console_output.h"
#include "system/install_log.h"
#include "wizard/running_wizard.h"

namespace {

void PrintFailureReason(const std::wstring& reason) {
    // OemFromWide puts the reason into the console's code page, so it reads correctly beside the
    // unpacking's own lines.
    WriteToStandardOutput("Install failed: " + OemFromWide(reason) + "\n");
    const std::wstring logPath = InstallLog::Get().Path();
    // An empty path means no log is open, and then the second line is left out.
    if (!logPath.empty()) WriteToStandardOutput("Log: " + OemFromWide(logPath) + "\n");
}

}  // namespace

void PrintFailure(const InstallFailure& failure) { PrintFailureReason(PlainFailureText(failure)); }

ExitCode RefuseBesideRunningInstall(bool silent, const std::wstring& logFile) {
    const InstallFailure failure = FailureOf(FailureKind::AnotherInstallRunning);
    const ResolvedChannel channel = ThisCopyChannel();
    // This refusal comes before the application's Init, which otherwise opens the log, so the log
    // is opened here with the same header facts.
    StartInstallLog(logFile, LogRunFacts{.silent = silent, .channelId = channel.id, .channelNote = channel.note});
    InstallLog::Get().Line(L"failed: " + PlainFailureText(failure));
    if (silent) {
        PrintFailure(failure);
    } else {
        ReportInstallAlreadyRunning();
    }
    // ExitCodeForFailure maps AnotherInstallRunning to 1618.
    const ExitCode code = ExitCodeForFailure(failure.kind);
    EndRunLog(code);
    return code;
}

ExitCode RefuseInstallFolder(const InstallFolderDecision& decision) {
    // The decision has already written the refusal to the log.
    PrintFailureReason(RefusalText(decision));
    // Only "/dir" and the default folder can reach here refused, since Decide passes over refused
    // recorded folders. A "/dir" folder gives 1639 and the default gives 1603.
    const ExitCode code = decision.source == InstallFolderSource::CommandLine ? ExitCode::InvalidCommandLineArgument
                                                                              : ExitCode::InstallFailed;
    EndRunLog(code);
    return code;
}
