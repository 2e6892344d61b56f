#include <windows.h>
#include <shellapi.h>

#include "base/path_join.h"
#include "base/unique_resource.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "system/process_control.h"

InstallResult EndProductProgramsStep(InstallContext&) {
    // Only a complete, checked payload ends the product's programs: until here they kept running.
    EndProcessesByName(product::kExecutables);
    return {};
}

InstallResult RunFirstRunProgramStep(InstallContext& context) {
    const std::wstring program = context.request.folder.Join(product::kFirstRunProgram).Text();
    const std::wstring arguments(product::kFirstRunArguments);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    // No error box for a missing program: the install may be silent, and nobody would answer it.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    execute.lpFile = program.c_str();
    execute.lpParameters = arguments.c_str();
    execute.nShow = SW_HIDE;
    if (ShellExecuteExW(&execute)) {
        const UniqueHandle process(execute.hProcess);
        if (process) WaitForSingleObject(process.get(), 2000);
    }
    return {};
}
