#pragma once

#include <string>

#include "uninstaller/uninstaller_options.h"

// The uninstaller never does its work from the file it was started as: that file is in the
// install folder, which is open to every user and is about to be removed. The first run copies
// the program into a new folder only administrators can change, starts the copy, waits for it and
// hands on its exit code; the copy does the work.

// The first run's whole part: copies this program to "<installer records>\uninstall-<random>\",
// a folder made new and administrators-only, starts it with `options`' arguments plus the folder
// this program runs from (the copy's marker), waits for it and answers its exit code. Once the
// copy has ended its folder is removed. The code for "failed" when the copy cannot be made or
// started.
int RunProtectedCopy(const UninstallerOptions& options);

// True when this program runs from a real folder (not a link) that only administrators can change:
// the copy refuses to work from anywhere else.
bool RunsFromProtectedFolder();

// Asks the system to delete this program's file and folder at the next restart, in case the run
// that started it cannot remove them.
void ScheduleOwnRemovalAtRestart();
