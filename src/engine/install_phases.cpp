/*
 * Keeps one process-wide observer in an atomic, so it can be set while the install thread reads
 * it.
 */
#include "engine/install_phases.h"

#include <atomic>

namespace {
std::atomic<InstallPhaseObserver> phaseObserver{nullptr};
}  // namespace

void SetInstallPhaseObserver(InstallPhaseObserver observer) { phaseObserver = observer; }

void ReachInstallPhase(InstallPhase phase) {
    // Loaded once, so the null check and the call use the same value.
    if (const InstallPhaseObserver observer = phaseObserver.load()) observer(phase);
}
