// The process-wide objects that exist before the entry point runs, made in this order and
// released in the reverse order at exit: the crash dump filter, the install engine, then the
// application object.

#include <memory>

#include "engine/installer_composer.h"
#include "shell/application.h"
#include "system/crash_dump.h"

namespace {
const CrashDumpFilterInstallation crashDumpFilter;
const std::shared_ptr<CInstallerComposer> composerOwner = std::make_shared<CInstallerComposer>();
const std::shared_ptr<CNuvestraApp> appOwner = std::make_shared<CNuvestraApp>();
}  // namespace

CInstallerComposer* GetComposer() { return composerOwner.get(); }
CNuvestraApp* GetApp() { return appOwner.get(); }
