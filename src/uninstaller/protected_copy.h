#pragma once

#include <optional>

#include "base/unique_resource.h"
#include "uninstaller/uninstaller_options.h"

// The uninstaller never does its work from the file it was started as: that file is in the
// install folder, which is open to every user and is about to be removed. The first run copies
// the program into a new folder only administrators can change, starts the copy and waits for it
// to hand back the exit code; the copy does the work.
//
// The first run's file stays in use while it waits, so the copy cannot delete it with the rest:
// the removal moves it aside, and once the first run has taken the exit code and ended, the copy
// finishes the removal by deleting what was moved aside. The copy's own file and folder go at the
// next restart.

// The first run's whole part: copies this program to "<installer records>\uninstaller-<random>\",
// a folder made new and administrators-only, starts it with `options`' arguments plus the folder
// this program runs from and the hand-over handles, and answers the exit code the copy hands
// back (or, when it ends without one, its exit code). A copy that has ended is removed. The code
// for "failed" when the copy cannot be made or started.
int RunProtectedCopy(const UninstallerOptions& options);

// True when this program runs from a real folder (not a link) that only administrators can change:
// the copy refuses to work from anywhere else.
bool RunsFromProtectedFolder();

// Asks the system to delete this program's file and folder at the next restart.
void ScheduleOwnRemovalAtRestart();

// The copy's side of the hand-over: the first run's process, which the removal must leave
// running, and the pipe it waits on for the exit code. Empty when this copy was given none (or
// handles that are not a pipe and a process).
class FirstRunHandOver {
public:
    explicit FirstRunHandOver(const std::optional<HandOverHandles>& handles);

    bool present() const { return resultPipe_.valid() && firstRun_.valid(); }
    // Writes `exitCode` for the first run; true when it was written whole.
    bool GiveExitCode(int exitCode);
    // Waits a bounded time for the first run to end; true when it has.
    bool WaitForFirstRunToEnd() const;

private:
    UniqueHandle resultPipe_;
    UniqueHandle firstRun_;
};
