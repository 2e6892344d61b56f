#pragma once

#include <windows.h>

#include <exception>

// While an instance lives, an exception that escapes every handler on any thread writes a minidump
// to "<this program's path>.dmp" and ends the process without the system's error dialog; so does
// a C++ exception nothing catches (std::terminate), which then ends the process with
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
