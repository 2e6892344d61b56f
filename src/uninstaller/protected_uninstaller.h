#pragma once

#include <optional>

#include "base/unique_resource.h"
#include "uninstaller/uninstaller_options.h"

// The uninstaller does its work only from a folder no ordinary user can change: the one among the
// installer's records ("C:\ProgramData\ZEVudedEdudev Setup\uninstaller-<run>\") where each
// install writes it from its own packed copy, and which the uninstall entry and the "卸载" link
// name. The install folder's copy is open to every user, so it never does the work: started there
// (or anywhere else), it starts the protected one — the program the uninstall entry names, once it
// is seen to lie among the records — and waits for it to hand back the exit code. Nothing is ever
// copied from a file a user could have swapped.
//
// The first run's file stays in use while it waits, so the protected uninstaller cannot delete it
// with the rest: the removal moves it aside, and once the first run has taken the exit code and
// ended, the protected uninstaller finishes the removal by deleting what was moved aside. Its own
// file and folder, and the records folder when nothing else is left in it, go at the next restart.

// The first run's whole part: starts the uninstaller the uninstall entry names, when it lies in an
// administrators-only folder among the installer's records, with `options`' arguments plus the
// folder this program runs from and the hand-over handles, and answers the exit code it hands
// back (or, when it ends without one, its exit code). "Not installed" without an uninstall entry,
// "failed" when the entry names anything else or it cannot be started; the reason goes to standard
// output for a silent run, into a box otherwise.
int RunProtectedUninstaller(const UninstallerOptions& options);

// True when this program runs from a real folder (not a link) that only administrators can change:
// only there does it do the work.
bool RunsFromProtectedFolder();

// Asks the system to delete this program's file and folder, and the installer's records folder
// when it is then empty, at the next restart: only for an uninstaller among the records, after it
// removed the product.
void ScheduleOwnRemovalAtRestart();

// The protected uninstaller's side of the hand-over: the first run's process, which the removal
// must leave running, and the pipe it waits on for the exit code. Empty when none was given (or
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
