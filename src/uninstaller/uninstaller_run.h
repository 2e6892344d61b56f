#pragma once

#include <windows.h>

#include "uninstaller/uninstaller_options.h"

// The copy's whole run, once it knows it runs from a folder only administrators can change: it
// takes the install lock, puts right what an uninstall killed half-way left, then removes the
// product silently or through the window, and answers the exit code.
int RunUninstaller(HINSTANCE instance, const UninstallerOptions& options);
