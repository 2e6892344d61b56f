#include "engine/steps_script.h"

#include <windows.h>

#include <utility>

#include "base/unique_resource.h"
#include "engine/failure_diagnosis.h"
#include "engine/installer_composer.h"
#include "engine/logged_step.h"
#include "params/install_params.h"
#include "params/product.h"
#include "payload/archive_extract.h"
#include "payload/payload_resource.h"
#include "registration/com_servers.h"
#include "registration/registry_entries.h"
#include "system/install_log.h"
#include "system/known_folders.h"
#include "system/permissions.h"
#include "system/process_control.h"

namespace {

// Unpacking reports its share through the payload's progress function; the install shows it as
// a whole percentage under its own status text.
void PostUnpackProgress(float percent, void* composer) {
    static_cast<CInstallerComposer*>(composer)->PostProgress(L"正在解压文件...", static_cast<int>(percent));
}

// The error of the call that just failed; a call that failed without setting one still names a
// cause the user can act on.
unsigned long LastErrorOr(unsigned long fallback) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

}  // namespace

bool CStepsScript::Fail(const InstallFailure& failure) {
    composer_->PostFailure(failure);
    return false;
}

bool CStepsScript::Run(const std::wstring& installFolder) {
    if (params_ == nullptr) return Fail(FailureOf(FailureKind::NotStarted));
    composer_->PostProgress(L"正在检查安装环境...", 0);
    InstallLog::Get().Line(L"install folder: " + installFolder);
    const std::wstring payloadPath = GetPayloadTempPath();

    // Every step receives the install folder with one backslash appended, always.
    const std::wstring installDirectory = installFolder + L"\\";
    {
        // Before anything is touched: no program ended, no folder made, no file written.
        const LoggedStep step(L"check payload and disk space");
        if (const auto failure = CheckPayloadAndDiskSpace(installDirectory)) return Fail(*failure);
    }
    {
        const LoggedStep step(L"create install folder");
        if (!EnsureDirectory(installDirectory)) return Fail(FolderFailure(installFolder, LastErrorOr(ERROR_PATH_NOT_FOUND)));
    }
    {
        const LoggedStep step(L"end the product's programs");
        EndProcessesByName(product::kExecutables);
    }
    {
        const LoggedStep step(L"open folder permissions");
        GrantEveryoneAccessToTree(installDirectory);
        RemoveComServersBeforeUnpack(installDirectory);
    }

    composer_->PostProgress(L"正在创建解压文件...", 0);
    UniqueFileHandle payloadFile;
    {
        // The payload file stays open, shared for reading only, from its creation to the end of
        // its unpacking, and is unpacked through that same handle: no other process can change
        // or swap the archive in between.
        const LoggedStep step(L"write payload file");
        payloadFile = CreatePayloadFile(payloadPath);
        if (!payloadFile) return Fail(FolderFailure(payloadPath, LastErrorOr(ERROR_WRITE_FAULT)));
    }
    composer_->PostProgress(L"开始解压文件...", 0);
    {
        const LoggedStep step(L"unpack");
        const UnpackOutcome unpacked = UnpackPayload(std::move(payloadFile), installDirectory, &PostUnpackProgress, composer_);
        if (unpacked.result != ExtractResult::Completed) return Fail(UnpackFailureReason(unpacked, installFolder));
    }
    composer_->PostProgress(L"解压文件完成,正在写入安装环境,请稍后...", 100);
    {
        const LoggedStep step(L"open folder permissions again");
        GrantEveryoneAccessToTree(installDirectory);
    }
    {
        const LoggedStep step(L"register COM servers");
        ReregisterComServers(installDirectory);
    }
    {
        const LoggedStep step(L"first-run program");
        RunFirstRunProgram(installDirectory);
    }
    {
        const LoggedStep step(L"shortcuts");
        ShortcutStep(installDirectory);
    }
    {
        const LoggedStep step(L"uninstall entry");
        UninstallEntryStep(installDirectory);
    }
    {
        const LoggedStep step(L"product keys and user data");
        AppInfoStep(installDirectory);
    }
    {
        const LoggedStep step(L"statistics report");
        InstallReportStep();
    }

    composer_->PostComplete();
    return true;
}
