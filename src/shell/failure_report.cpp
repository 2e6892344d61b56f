#include "shell/failure_report.h"

#include "base/ansi_text.h"
#include "payload/console_output.h"
#include "reporting/channel_identity.h"
#include "shell/install_log_start.h"
#include "system/install_log.h"
#include "wizard/running_wizard.h"

void PrintFailure(const InstallFailure& failure) {
    WriteToStandardOutput("Install failed: " + OemFromWide(PlainFailureText(failure)) + "\n");
    const std::wstring logPath = InstallLog::Get().Path();
    if (!logPath.empty()) WriteToStandardOutput("Log: " + OemFromWide(logPath) + "\n");
}

ExitCode RefuseBesideRunningInstall(bool silent, const std::wstring& logFile) {
    const InstallFailure failure = FailureOf(FailureKind::AnotherInstallRunning);
    StartInstallLog(logFile, LogRunFacts{.silent = silent, .channelId = ThisCopyChannelId()});
    InstallLog::Get().Line(L"failed: " + PlainFailureText(failure));
    if (silent) {
        PrintFailure(failure);
    } else {
        ReportInstallAlreadyRunning();
    }
    const ExitCode code = ExitCodeForFailure(failure.kind);
    EndInstallLog(code);
    return code;
}
