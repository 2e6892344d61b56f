#pragma once

#include <string>

// A moment as the log's file name shows it, in local time.
struct LogTimestamp {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "Quillo屏幕录制-install-<yyyymmdd>-<hhmmss>.log", the name of a run's log in the temporary folder.
std::wstring InstallLogFileName(const LogTimestamp& at);

// "yyyy-mm-dd hh:mm:ss".
std::wstring ReadableTimestamp(const LogTimestamp& at);
