#include <span>

#include "base/path_join.h"
#include "engine/failure_diagnosis.h"
#include "engine/install_runner.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "payload/archive_extract.h"
#include "payload/payload_resource.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"

InstallResult WriteUninstallerStep(InstallContext& context) {
    // The installer carries its uninstaller packed like the payload, so the download stays small.
    const std::span<const unsigned char> packed = FindResourceBytes(L"IDR_UNINSTALLER", L"ZIPRES");
    // An installer built without it installs what the payload holds.
    if (packed.empty()) return {};
    const std::wstring& staging = context.staged->StagingFolder();
    // The product's own uninstaller, when its payload brings one, is the one installed.
    if (InspectEntry(JoinPath(staging, std::wstring(product::kUninstallerProgram))) != EntryKind::Missing) return {};
    // Staged like every unpacked file: moved in, recorded and undone with them.
    const UnpackOutcome unpacked = UnpackPayload(packed, staging, nullptr, nullptr, context.runner.CancelFlag());
    if (unpacked.result != ExtractResult::Completed) return UnpackFailureReason(unpacked, context.request.folder);
    InstallLog::Get().Line(L"the installer's own uninstaller is installed as " + std::wstring(product::kUninstallerProgram));
    return {};
}
