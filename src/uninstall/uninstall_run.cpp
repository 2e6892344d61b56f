#include "uninstall/uninstall_run.h"

UninstallOutcome RunUninstall(const UninstallRequest&, UninstallProgress&) {
    UninstallOutcome outcome;
    outcome.end = UninstallEnd::NotInstalled;
    outcome.reason = L"the product is not installed";
    return outcome;
}

void RecoverInterruptedUninstalls() {}
