#include "support/child_process.h"

#include <windows.h>

#include <vector>

#include "base/executable_path.h"
#include "base/unique_resource.h"

namespace {

// Appends what the pipe holds now, without waiting for more.
void DrainAvailableOutput(HANDLE readEnd, std::string& output) {
    char chunk[4096];
    DWORD available = 0;
    while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD got = 0;
        if (!ReadFile(readEnd, chunk, sizeof(chunk) < available ? sizeof(chunk) : available, &got, nullptr) || got == 0)
            return;
        output.append(chunk, got);
    }
}

}  // namespace

ChildResult RunChild(const std::wstring& commandLine, unsigned long timeoutMs) {
    ChildResult result;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0)) return result;
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back(L'\0');
    if (!CreateProcessW(nullptr, mutableCommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info)) {
        return result;
    }
    result.started = true;
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    writeEnd.reset();

    // The output is read while the program runs and drained once it has ended, but the end of the
    // pipe is not waited for: a process the program started may hold the pipe open for as long as
    // it lives. Wine's desktop process, started by the first program that needs a window, receives
    // its starter's standard error and outlives every test.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (bool ended = false; !ended;) {
        ended = WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0;
        DrainAvailableOutput(readEnd.get(), result.output);
        if (!ended && GetTickCount64() >= deadline) {
            result.timedOut = true;
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), INFINITE);
            DrainAvailableOutput(readEnd.get(), result.output);
            ended = true;
        }
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    result.exitCode = exitCode;
    return result;
}

std::wstring BuildBinFolder() { return GetExecutableFolder(); }

std::wstring QuotedSetupPath() { return L"\"" + BuildBinFolder() + L"setup.exe\""; }

std::wstring SetupVariantCommandLine(const std::wstring& variant, const std::wstring& parent,
                                     const std::wstring& extraOptions) {
    return L"\"" + BuildBinFolder() + L"setup_" + variant + L".exe\" /silent \"/dir=" + parent + L"\"" +
           (extraOptions.empty() ? L"" : L" " + extraOptions);
}

ChildResult RunSetupVariant(const std::wstring& variant, const std::wstring& parent,
                            const std::wstring& extraOptions) {
    return RunChild(SetupVariantCommandLine(variant, parent, extraOptions));
}

bool HasExited(const UniqueHandle& process) { return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }
