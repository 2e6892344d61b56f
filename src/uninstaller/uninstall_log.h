#pragma once

#include <string>

// Opens the removal's log, a new file in the temporary folder named
// "Quillo屏幕录制-uninstall-<yyyymmdd>-<hhmmss>.log", and writes what the run is: the version,
// the mode, the command line, the system and the folder the uninstaller was started from.
void StartUninstallLog(bool silent, const std::wstring& startedFrom);

// Writes the exit code and closes the log.
void EndUninstallLog(int exitCode);
