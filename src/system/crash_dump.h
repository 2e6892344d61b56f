#pragma once

#include <windows.h>

#include <exception>
#include <string>

// While an instance lives, an exception that escapes every handler on any thread writes a minidump
// into the folder SetCrashDumpFolder named and ends the process without the system's error dialog;
// so does a C++ exception nothing catches (std::terminate), which then ends the process with
// kTerminateExitCode. The filter and terminate handler that were installed before are put back
// when the instance goes.
class CrashDumpFilterInstallation {
public:
    CrashDumpFilterInstallation();
    ~CrashDumpFilterInstallation();
    CrashDumpFilterInstallation(const CrashDumpFilterInstallation&) = delete;
    CrashDumpFilterInstallation& operator=(const CrashDumpFilterInstallation&) = delete;

private:
    LPTOP_LEVEL_EXCEPTION_FILTER previous_;
    std::terminate_handler previousTerminate_;
};

// The exit code of a process ended by std::terminate (the code abort gives).
constexpr UINT kTerminateExitCode = 3;

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* exceptionPointers);

// Where dumps go from now on: a folder only administrators can read and change (a dump holds the
// process's memory), set once at start-up before other threads run. Each crash writes a new file,
// "<program name>-<yyyymmdd-hhmmss>-<process id>-<thread id>.dmp" (a counter added on a clash,
// never an existing file or a link replaced), and the install log names it. Until a folder is
// set, a crash leaves no dump.
void SetCrashDumpFolder(const std::wstring& folder);
