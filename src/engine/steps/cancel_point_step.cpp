/*
 * Ends the install as Cancelled when asked, after any pending decision.
 */
#include "engine/install_runner.h"
#include "engine/steps/install_steps.h"

InstallResult CancelPointStep(InstallContext& context) {
    if (context.runner.AwaitCancelDecision()) return FailureOf(FailureKind::Cancelled);
    return {};
}
