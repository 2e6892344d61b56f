// The process-wide objects that exist before the entry point runs, made in this order and
// released in the reverse order at exit: the restricted DLL search order (before anything can load
// a DLL), the crash dump filter, the install engine, then the application object.

#include <memory>

#include "engine/install_runner.h"
#include "frame/ui_dispatcher.h"
#include "shell/application.h"
#include "system/crash_dump.h"
#include "system/dll_search_order.h"

namespace {
struct DllSearchRestriction {
    DllSearchRestriction() { RestrictDllSearchToSystemFolder(); }
};
// Ahead of every other static object of the program, whichever file it lives in.
__attribute__((init_priority(101))) const DllSearchRestriction dllSearchRestriction;
const CrashDumpFilterInstallation crashDumpFilter;
const std::shared_ptr<InstallRunner> runnerOwner = std::make_shared<InstallRunner>(&PostToUiThread);
const std::shared_ptr<InstallerApplication> appOwner = std::make_shared<InstallerApplication>();
}  // namespace

InstallRunner* GetInstallRunner() { return runnerOwner.get(); }
InstallerApplication* GetApplication() { return appOwner.get(); }
