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

namespace {

// Unpacks this installer's own uninstaller into the run's folder among the installer's records:
// from the running image, never from a file anyone else could have touched.
InstallResult WriteProtectedUninstaller(InstallContext& context, std::span<const unsigned char> packed) {
    const InstallResult made = StagingStepResult(context.staged->MakeUninstallerFolder(), context.request.folder);
    if (!made.ok()) return made;
    const std::wstring& folder = context.staged->UninstallerFolder();
    const UnpackOutcome unpacked = UnpackPayload(packed, folder, nullptr, nullptr, context.runner.CancelFlag());
    if (unpacked.result != ExtractResult::Completed) return UnpackFailureReason(unpacked, context.request.folder);
    const std::wstring program = JoinPath(folder, std::wstring(product::kUninstallerProgram));
    // The packed uninstaller that holds no program is a damaged installer.
    if (InspectEntry(program) != EntryKind::File) return FailureOf(FailureKind::PayloadDamaged);
    context.uninstallerPath = program;
    InstallLog::Get().Line(L"the uninstall entry starts " + program);
    return {};
}

}  // namespace

InstallResult WriteUninstallerStep(InstallContext& context) {
    context.uninstallerPath = context.request.folder.Join(product::kUninstallerProgram).Text();
    // The installer carries its uninstaller packed like the payload, so the download stays small.
    const std::span<const unsigned char> packed = FindResourceBytes(L"IDR_UNINSTALLER", L"ZIPRES");
    // An installer built without it installs what the payload holds.
    if (packed.empty()) return {};
    const InstallResult protectedCopy = WriteProtectedUninstaller(context, packed);
    if (!protectedCopy.ok()) return protectedCopy;
    const std::wstring& staging = context.staged->StagingFolder();
    // The product's own uninstaller, when its payload brings one, is the one installed.
    if (InspectEntry(JoinPath(staging, std::wstring(product::kUninstallerProgram))) != EntryKind::Missing) return {};
    // Staged like every unpacked file: moved in, recorded and undone with them.
    const UnpackOutcome unpacked = UnpackPayload(packed, staging, nullptr, nullptr, context.runner.CancelFlag());
    if (unpacked.result != ExtractResult::Completed) return UnpackFailureReason(unpacked, context.request.folder);
    InstallLog::Get().Line(L"the installer's own uninstaller is installed as " + std::wstring(product::kUninstallerProgram));
    return {};
}
