#include <windows.h>

#include "system/crash_dump.h"
#include "system/dll_search_order.h"
#include "uninstaller/protected_copy.h"
#include "uninstaller/uninstaller_options.h"
#include "uninstaller/uninstaller_run.h"

namespace {
struct DllSearchRestriction {
    DllSearchRestriction() { RestrictDllSearchToSystemFolder(); }
};
// Before anything can load a DLL: the program is started from the install folder, which every
// user can write to.
__attribute__((init_priority(101))) const DllSearchRestriction dllSearchRestriction;
const CrashDumpFilterInstallation crashDumpFilter;
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const UninstallerOptions options = ReadUninstallerOptions(ProgramArguments());
    // Started plainly: the work is done by a copy in a folder only administrators can change.
    if (options.startedFrom.empty()) return RunProtectedCopy(options);
    return RunUninstaller(instance, options);
}
