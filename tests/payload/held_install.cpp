/*
 * InstallHeldInItsUnpacking starts a setup run whose standard output is a pipe already blocked by
 * a 1 MiB write from a helper thread. Every write the setup makes therefore waits until Finish
 * drains the pipe, which holds the install in its unpacking meanwhile. Construct the object, do
 * whatever needs the install held, then call Finish once. Finish waits for the run (at most 60 s),
 * reads everything, waits for the helper thread and removes its filler from the output.
 */
#include "held_install.h"

#include <windows.h>

InstallHeldInItsUnpacking::InstallHeldInItsUnpacking(const std::wstring& variant, const std::wstring& parent,
                                                     const std::wstring& extraOptions) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // On any failure the constructor returns early with no process, and Finish then reports
    // started as false.
    if (!CreatePipe(readEnd_.put(), writeEnd_.put(), &inheritable, 0)) return;
    // Only the write end is handed to the child. The read end stays in this process so that
    // draining it is under the test's control.
    SetHandleInformation(readEnd_.get(), HANDLE_FLAG_INHERIT, 0);
    discard_.reset(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                               OPEN_EXISTING, 0, nullptr));
    // More than any pipe buffers: this write stays pending until Finish reads it, and every
    // write of the install waits behind it.
    filler_ = std::thread([this, pipe = writeEnd_.get()] {
        const std::string filling(1 << 20, '.');
        DWORD written = 0;
        WriteFile(pipe, filling.data(), static_cast<DWORD>(filling.size()), &written, nullptr);
        fillingRead_ = true;
    });
    // The child starts only after the filler's bytes are queued, so its first write is already
    // behind them.
    for (DWORD queued = 0; queued == 0;) {
        if (!PeekNamedPipe(readEnd_.get(), nullptr, 0, nullptr, &queued, nullptr)) return;
        if (queued == 0) Sleep(10);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd_.get();
    // Wine's desktop process, started along the way, inherits standard error and outlives the test.
    startup.hStdError = discard_.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring commandLine = SetupVariantCommandLine(variant, parent, extraOptions);
    PROCESS_INFORMATION info{};
    // Handle inheritance must be on for the child to receive the pipe and NUL handles.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info)) {
        return;
    }
    process_.reset(info.hProcess);
    CloseHandle(info.hThread);
}

ChildResult InstallHeldInItsUnpacking::Finish() {
    ChildResult result;
    if (process_) {
        result.started = true;
        // Deadline of 60000 ms from now, after which the run is ended with exit code 1.
        const ULONGLONG deadline = GetTickCount64() + 60000;
        for (bool ended = false; !ended;) {
            // Short waits alternate with reads, so the pipe keeps draining while the child runs.
            ended = WaitForSingleObject(process_.get(), 10) == WAIT_OBJECT_0;
            ReadAvailable(result.output);
            if (!ended && GetTickCount64() >= deadline) {
                result.timedOut = true;
                TerminateProcess(process_.get(), 1);
                WaitForSingleObject(process_.get(), INFINITE);
                ended = true;
            }
        }
        ReadAvailable(result.output);
        GetExitCodeProcess(process_.get(), &result.exitCode);
        process_.reset();
    }
    // The filling's write ends only once it has been read.
    while (filler_.joinable() && !fillingRead_) {
        ReadAvailable(result.output);
        Sleep(1);
    }
    if (filler_.joinable()) filler_.join();
    // The filler's dots come first in the pipe and are removed here, e.g. "....Install failed"
    // becomes "Install failed". Output made only of dots becomes empty.
    result.output.erase(0, result.output.find_first_not_of('.'));
    return result;
}

// Reads whatever is queued without blocking, in chunks of at most 64 KiB. Example: 100000 bytes
// queued are read as 65536 and then 34464. It stops when nothing is queued or a read fails or
// returns nothing.
void InstallHeldInItsUnpacking::ReadAvailable(std::string& output) {
    char chunk[65536];
    DWORD available = 0;
    while (PeekNamedPipe(readEnd_.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        const DWORD wanted = sizeof(chunk) < available ? sizeof(chunk) : available;
        DWORD got = 0;
        if (!ReadFile(readEnd_.get(), chunk, wanted, &got, nullptr) || got == 0) return;
        output.append(chunk, got);
    }
}
