#include <windows.h>

#include "system/crash_dump.h"
#include "system/dll_search_order.h"
#include "uninstaller/protected_uninstaller.h"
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
    // The work is done only by the uninstaller among the installer's records, which no ordinary
    // user can change; started anywhere else (the install folder's copy) it hands the work over.
    if (options.startedFrom.empty() && !RunsFromProtectedFolder()) return RunProtectedUninstaller(options);
    return RunUninstaller(instance, options);
}
