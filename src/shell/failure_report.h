#pragma once

#include <string>

#include "engine/install_failure.h"
#include "frame/exit_code.h"
#include "shell/install_folder_decision.h"

// A silent run's account of a failure on standard output, beside the unpacking's own lines and
// in the console's code page: "Install failed: <reason>", then the log's path when there is one.
void PrintFailure(const InstallFailure& failure);

// A run started while another install holds the machine: says so (on standard output when
// silent, in the wizard's box otherwise), writes the reason and the exit code to a log of its
// own and returns that code. Nothing of the install is touched.
ExitCode RefuseBesideRunningInstall(bool silent, const std::wstring& logFile);

// A silent run whose install folder the rules refuse: says why on standard output and in the
// log, ends the log with the exit code and returns it: an invalid command-line argument for a
// "/dir" folder, a failed install for the default one. Nothing of the install is touched.
ExitCode RefuseInstallFolder(const InstallFolderDecision& decision);
