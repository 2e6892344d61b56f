// A program that installs the crash dump filter the way setup.exe does and then crashes on a
// thread other than its main one.
#include <windows.h>

#include <thread>

#include "system/crash_dump.h"

namespace {
const CrashDumpFilterInstallation crashDumpFilter;
}

int main() {
    std::thread worker([] {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    });
    worker.join();
    return 0;
}
