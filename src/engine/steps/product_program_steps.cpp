#include <chrono>

#include "base/path_join.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/process_control.h"
#include "system/unelevated_start.h"

InstallResult EndProductProgramsStep(InstallContext& context) {
    // Only a complete, checked payload ends the product's programs: until here they kept running.
    EndProductProcesses(product::kExecutables, ProductProgramFolders(context));
    return {};
}

std::vector<std::wstring> ProductProgramFolders(const InstallContext& context) {
    // The install folder's programs, and the uninstaller the entry starts among the records.
    return {context.request.folder.Text(), SetupRecords::Hold().Folder()};
}

InstallResult RunFirstRunProgramStep(InstallContext& context) {
    const std::wstring program = context.request.folder.Join(product::kFirstRunProgram).Text();
    if (InspectEntry(program) != EntryKind::File) return {};
    // Never with the installer's rights: what lies beside it in its folder (a library, a ".local"
    // folder or manifest an ordinary user placed there before an update) would be loaded by it.
    constexpr std::chrono::milliseconds kFirstRunWait{2000};
    const UnelevatedStart start =
        StartUnelevatedAndWait(program, std::wstring(product::kFirstRunArguments), kFirstRunWait);
    InstallLog::Get().Line(L"first-run program " + std::wstring(product::kFirstRunProgram) + L": " +
                           UnelevatedStartText(start));
    return {};
}
