// A program that installs the crash dump filter the way setup.exe does and then fails on a
// thread other than its main one: by an access violation, or with "throw" by a C++ exception
// that nothing catches.
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <thread>

#include "system/crash_dump.h"

namespace {
const CrashDumpFilterInstallation crashDumpFilter;
}

int main(int argc, char** argv) {
    const bool throwing = argc > 1 && std::strcmp(argv[1], "throw") == 0;
    std::thread worker([throwing] {
        if (throwing) throw std::runtime_error("nobody catches this");
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    });
    worker.join();
    return 0;
}
