#include "engine/steps/install_steps.h"
#include "base/ansi_text.h"
#include "registration/machine_width.h"
#include "registration/os_name.h"
#include "reporting/http_client.h"
#include "reporting/install_report.h"
#include "system/install_log.h"

InstallResult StartReportPreparationStep(InstallContext& context) {
    // While the steps after it mostly wait on the file system and the shell, so the report at the
    // end sends at once. Not before the unpacking: loading the modules can start a process
    // (Wine's NTLM package does), which would stall the decoding threads.
    context.reportPreparation = std::jthread(&HttpClient::Prepare);
    return {};
}

InstallResult SendReportStep(InstallContext& context) {
    if (context.reportPreparation.joinable()) context.reportPreparation.join();
    const TransferResult sent =
        GetInstallReport()->Send(context.request.channelId, ReportedSystem(GetOsName(), NativeMachineWidth()));
    // The install stands whether or not the service heard of it; the log says which.
    if (!sent.completed()) InstallLog::Get().Line(L"install report not delivered: " + WideFromAnsi(sent.reason));
    return {};
}
