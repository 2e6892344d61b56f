#pragma once

#include <windows.h>

// While an instance lives, an exception that escapes every handler on any thread writes a minidump
// to "<this program's path>.dmp" and ends the process without the system's error dialog. The
// filter that was installed before is put back when the instance goes.
class CrashDumpFilterInstallation {
public:
    CrashDumpFilterInstallation();
    ~CrashDumpFilterInstallation();
    CrashDumpFilterInstallation(const CrashDumpFilterInstallation&) = delete;
    CrashDumpFilterInstallation& operator=(const CrashDumpFilterInstallation&) = delete;

private:
    LPTOP_LEVEL_EXCEPTION_FILTER previous_;
};

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* exceptionPointers);
