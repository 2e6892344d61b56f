#pragma once

#include "uninstall/uninstall_outcome.h"
#include "uninstall/uninstall_progress.h"
#include "uninstall/uninstall_request.h"

// Takes the installed product off as one transaction, from the record its install left: either
// everything the install made is gone (apart from what a program holds, with removeHeldAtRestart),
// or everything is as it was before.
UninstallOutcome RunUninstall(const UninstallRequest& request, UninstallProgress& progress);

// At start-up of both programs, before anything else is decided: puts back what a removal killed
// before its commit left moved aside, and finishes deleting what one killed after it left behind.
void RecoverInterruptedUninstalls();
