#pragma once

#include <string>

#include "shell/exit_code.h"

// What the log's header says about the run.
struct LogRunFacts {
    bool silent = false;
    std::wstring channelId;
    // Why the channel did not come from a stamp the copy seems to carry; empty when nothing to say.
    std::wstring channelNote;
};

// Opens the run's log at `requestedFile` when one is given and can be written, else as
// "Quillo屏幕录制-install-<date>-<time>.log" in the temporary folder, and writes its header: the
// start time, the installer's version and channel, the command line and the system's name. When
// no log can be opened the run goes on without one.
void StartInstallLog(const std::wstring& requestedFile, const LogRunFacts& facts);

// The log's last line: the exit code. Closes the log.
void EndInstallLog(ExitCode code);
