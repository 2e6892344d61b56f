#include "engine/steps_script.h"

#include <windows.h>

#include <utility>

#include "engine/installer_composer.h"
#include "engine/step_clock.h"
#include "params/install_params.h"
#include "payload/archive_extract.h"
#include "payload/com_servers.h"
#include "payload/payload_resource.h"
#include "registration/registry_entries.h"
#include "system/known_folders.h"
#include "system/permissions.h"
#include "system/process_control.h"
#include "system/unique_resource.h"

bool CStepsScript::Run() {
    if (params_ == nullptr) {
        composer_->PostState(InstallFailed);
        return false;
    }
    StepClock clock;
    composer_->PostProgress(L"正在检查安装环境...", 0);
    const std::wstring payloadPath = GetPayloadTempPath();

    // Every step receives the install folder with one backslash appended, always.
    const std::wstring installDirectory = params_->GetString(param::kInstallPath) + L"\\";
    EnsureDirectory(installDirectory);

    EndProductProcesses();
    GrantEveryoneAccessToTree(installDirectory);
    RemoveComServersBeforeUnpack(installDirectory);
    clock.Lap("preparation");

    composer_->PostProgress(L"正在创建解压文件...", 0);
    // The payload file stays open, shared for reading only, from its creation to the end of its
    // unpacking, and is unpacked through that same handle: no other process can change or swap
    // the archive in between.
    UniqueFileHandle payloadFile = CreatePayloadFile(payloadPath);
    if (!payloadFile) {
        composer_->PostState(InstallFailed);
        return false;
    }
    clock.Lap("payload copy");
    composer_->PostProgress(L"开始解压文件...", 0);
    if (!UnpackPayload(std::move(payloadFile), installDirectory, composer_)) {
        composer_->PostState(InstallFailed);
        return false;
    }
    clock.Lap("unpacking");
    GrantEveryoneAccessToTree(installDirectory);
    clock.Lap("permissions");
    composer_->PostProgress(L"解压文件完成,正在写入安装环境,请稍后...", 100);

    ReregisterComServers(installDirectory);
    RunFirstRunProgram(installDirectory);
    ShortcutStep(installDirectory);
    UninstallEntryStep(installDirectory);
    AppInfoStep(installDirectory);
    clock.Lap("registration");
    InstallReportStep();
    clock.Lap("report");

    composer_->PostComplete();
    return true;
}
