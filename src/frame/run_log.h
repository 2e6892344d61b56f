#pragma once

#include <string>
#include <string_view>

#include "frame/exit_code.h"

// The log every run of either program writes: its name in the temporary folder, its header and its
// last line are the same for both, so deployment tools read them one way.

// A moment as the log's file name shows it, in local time.
struct LogTimestamp {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "Quillo屏幕录制-<job>-<yyyymmdd>-<hhmmss>.log", the name of a run's log in the temporary folder;
// `job` is "install" or "uninstall".
std::wstring RunLogFileName(std::wstring_view job, const LogTimestamp& at);

// "yyyy-mm-dd hh:mm:ss".
std::wstring ReadableTimestamp(const LogTimestamp& at);

// What the log's header says about the run.
struct RunLogStart {
    std::wstring_view job;       // "install" or "uninstall": names the file
    std::wstring identity;       // after the product's name: "setup <version>, channel <id>"
    std::wstring mode;           // "silent", "wizard", "window"
    std::wstring requestedFile;  // the log file the command line asked for; empty for none
};

// Opens the run's log at `start.requestedFile` when one is given and can be written, else as a new
// file in the temporary folder, and writes its header: the product and `identity`, the start time
// and mode, the command line and the system's name. When no log can be opened the run goes on
// without one.
void StartRunLog(const RunLogStart& start);

// The log's last line: the exit code. Closes the log.
void EndRunLog(ExitCode code);
