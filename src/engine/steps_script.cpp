#include "engine/steps_script.h"

#include <windows.h>

#include <utility>

#include "base/unique_resource.h"
#include "engine/installer_composer.h"
#include "engine/step_clock.h"
#include "params/install_params.h"
#include "params/product.h"
#include "payload/archive_extract.h"
#include "payload/payload_resource.h"
#include "registration/com_servers.h"
#include "registration/registry_entries.h"
#include "system/known_folders.h"
#include "system/permissions.h"
#include "system/process_control.h"

namespace {

// Unpacking reports its share through the payload's progress function; the install shows it as
// a whole percentage under its own status text.
void PostUnpackProgress(float percent, void* composer) {
    static_cast<CInstallerComposer*>(composer)->PostProgress(L"正在解压文件...", static_cast<int>(percent));
}

}  // namespace

bool CStepsScript::Run(const std::wstring& installFolder) {
    if (params_ == nullptr) {
        composer_->PostState(InstallFailed);
        return false;
    }
    StepClock clock;
    composer_->PostProgress(L"正在检查安装环境...", 0);
    const std::wstring payloadPath = GetPayloadTempPath();

    // Every step receives the install folder with one backslash appended, always.
    const std::wstring installDirectory = installFolder + L"\\";
    EnsureDirectory(installDirectory);

    EndProcessesByName(product::kExecutables);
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
    if (!UnpackPayload(std::move(payloadFile), installDirectory, &PostUnpackProgress, composer_)) {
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
