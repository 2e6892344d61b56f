/*
 * Sends the install report for the channel, with the system's name and native machine width. It
 * always returns true.
 */
#include "engine/steps_script.h"

#include "registration/machine_width.h"
#include "registration/os_name.h"
#include "reporting/install_report.h"

bool CStepsScript::InstallReportStep(const std::wstring& channelId) {
    GetInstallReport()->Send(channelId, ReportedSystem(GetOsName(), NativeMachineWidth()));
    return true;
}
