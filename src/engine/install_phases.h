#pragma once

// The points of an install where the machine is half-changed. An observer, when one is set, is
// told of each as it is reached, on the install thread; the program itself sets none. It lets a
// test stop the install exactly there.
// Recorded: the install's new record is written, the commit not yet made.
enum class InstallPhase { Unpacking, MovingIn, Registering, Recorded };

using InstallPhaseObserver = void (*)(InstallPhase phase);

void SetInstallPhaseObserver(InstallPhaseObserver observer);
void ReachInstallPhase(InstallPhase phase);
