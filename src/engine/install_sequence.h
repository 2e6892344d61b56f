#pragma once

#include "engine/install_request.h"
#include "engine/install_result.h"
#include "engine/install_runner.h"

// Carries out `request` on the calling (install) thread, step by step, reporting through
// `runner`; a failure after the transaction has begun is undone. Reports its end through the
// runner and answers it.
InstallResult RunInstallSequence(const InstallRequest& request, InstallRunner& runner);

// The runner's job that runs the install sequence for `request`.
InstallRunner::Job InstallSequenceJob(InstallRequest request);
