#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "uninstaller/uninstaller_options.h"

// This process's arguments, split by the system's rules, without the program's own path.
std::vector<std::wstring> ProgramArguments();

// The copy's whole run, once it knows it runs from a folder only administrators can change: it
// takes the install lock, puts right what an uninstall killed half-way left, then removes the
// product silently or through the window, and answers the exit code.
int RunUninstaller(HINSTANCE instance, const UninstallerOptions& options);
