#include "engine/failure_diagnosis.h"
#include "engine/install_runner.h"
#include "engine/steps/install_steps.h"
#include "system/install_log.h"

InstallResult CheckEnvironmentStep(InstallContext& context) {
    context.runner.PostProgress(L"正在检查安装环境...", 0);
    InstallLog::Get().Line(L"install folder: " + context.request.folder.Text());
    // Interrupted installs were put back at start-up; what stands beside this folder under a
    // transaction folder's name now is no journal's, and stays as it is.
    StagedInstall::ReportUndescribedLeftovers(context.request.folder.Text());
    // Before anything is touched: no program ended, no folder made, no file written.
    return CheckPayloadAndDiskSpace(context.request.folder);
}
