// A program that installs the crash dump filter the way setup.exe does, opens the install log at
// the path given first and sends dumps among the installer's records as setup.exe does, and then
// fails on a thread other than its main one: by an access violation, or with "throw" second by a
// C++ exception that nothing catches.
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "payload/setup_records.h"
#include "system/crash_dump.h"
#include "system/install_log.h"

namespace {
const CrashDumpFilterInstallation crashDumpFilter;
}

int main(int argc, char** argv) {
    if (argc > 1) InstallLog::Get().Open(std::wstring(argv[1], argv[1] + std::strlen(argv[1])));
    if (const SetupRecords records = SetupRecords::Hold(); records.valid()) SetCrashDumpFolder(records.Folder());
    const bool throwing = argc > 2 && std::strcmp(argv[2], "throw") == 0;
    std::thread worker([throwing] {
        if (throwing) throw std::runtime_error("nobody catches this");
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    });
    worker.join();
    return 0;
}
