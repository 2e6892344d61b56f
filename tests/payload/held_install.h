#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "base/unique_resource.h"
#include "support/child_process.h"

// setup_<variant>.exe /silent, run with a standard output that is already full and is read only
// from Finish on. The install's first diagnostic, "Archive total size", is written once the
// payload archive is open for unpacking and before any item is unpacked; it blocks the install
// right there, in the middle of its unpacking, for as long as the test needs.
class InstallHeldInItsUnpacking {
public:
    // `extraOptions` follow the /dir option on the command line, after a space.
    InstallHeldInItsUnpacking(const std::wstring& variant, const std::wstring& parent,
                              const std::wstring& extraOptions = {});
    ~InstallHeldInItsUnpacking() { Finish(); }

    bool started() const { return process_.valid(); }
    bool running() const { return started() && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

    // Reads the output, so the install goes on, until it has ended (or is ended after a minute).
    ChildResult Finish();

private:
    void ReadAvailable(std::string& output);

    UniqueHandle readEnd_;
    UniqueHandle writeEnd_;
    UniqueFileHandle discard_;
    std::atomic<bool> fillingRead_ = false;
    std::thread filler_;
    UniqueHandle process_;
};
