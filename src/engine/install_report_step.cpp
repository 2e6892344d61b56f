#include "engine/steps_script.h"

#include "base/ansi_text.h"
#include "params/install_params.h"
#include "registration/machine_width.h"
#include "registration/os_name.h"
#include "reporting/install_report.h"

bool CStepsScript::InstallReportStep() {
    GetInstallReport()->Send(AnsiFromWide(params_->GetString(param::kChannelId)),
                             ReportedSystem(GetOsName(), NativeMachineWidth()));
    return true;
}
