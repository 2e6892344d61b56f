#pragma once

#include <string>

// What the install log's header says about the run.
struct LogRunFacts {
    bool silent = false;
    std::wstring channelId;
    // Why the channel did not come from a stamp the copy seems to carry; empty when nothing to say.
    std::wstring channelNote;
};

// Opens the run's log at `requestedFile` when one is given and can be written, else as
// "Quillo屏幕录制-install-<date>-<time>.log" in the temporary folder, and writes its header with
// the installer's version and channel (see frame/run_log.h).
void StartInstallLog(const std::wstring& requestedFile, const LogRunFacts& facts);
