#pragma once

#include <chrono>
#include <string>

#include "base/unique_resource.h"

// Starting a program of the product from the elevated installer without handing it the
// installer's administrator rights: the program's folder may hold what an ordinary user placed
// there (a library beside it, a ".local" folder, a manifest), which a program run with those
// rights would load.

// How a program was started.
enum class UnelevatedStart {
    // Through the desktop shell: it runs as the user at the desktop.
    DesktopShell,
    // No desktop shell answered (a deployment running as SYSTEM, a session without a shell): it
    // runs with this process's token restricted, the Administrators group for denying only and
    // medium integrity.
    RestrictedToken,
    // Neither could be done: nothing was started.
    NotStarted,
};

// Starts `program` with `arguments`, hidden, working in the program's own folder, the desktop
// shell first and a restricted token only where no shell answers; then waits until it has ended
// or `wait` has passed in all. Needs nothing of the calling thread (COM is joined for the call).
UnelevatedStart StartUnelevatedAndWait(const std::wstring& program, const std::wstring& arguments,
                                       std::chrono::milliseconds wait);

// This process's token without its administrator rights, as a primary token a program can be
// started with: the Administrators group for denying only, every privilege but the one to pass
// through folders dropped, medium integrity. Invalid when the system cannot make one.
UniqueHandle TokenWithoutAdministratorRights();

// The log's words for how a program was started.
const wchar_t* UnelevatedStartText(UnelevatedStart start);
