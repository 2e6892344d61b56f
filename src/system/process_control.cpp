#include "system/process_control.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <mutex>
#include <set>

#include "base/path.h"

namespace {

constexpr UINT kEndedProgramExitCode = 2;
constexpr auto kEndWaitLimit = std::chrono::seconds(5);

struct RunningProcess {
    std::wstring exeName;
    DWORD id;
};

// One snapshot of the processes running now; empty when the system cannot take one.
std::vector<RunningProcess> ListRunningProcesses() {
    std::vector<RunningProcess> running;
    const UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return running;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        running.push_back({entry.szExeFile, entry.th32ProcessID});
    }
    return running;
}

// The ids of the processes whose file name is `exeName`, without regard to case.
std::vector<unsigned long> IdsNamed(const std::vector<RunningProcess>& running, std::wstring_view exeName) {
    std::vector<unsigned long> ids;
    if (exeName.empty()) return ids;
    const std::wstring wanted(exeName);
    for (const RunningProcess& process : running) {
        if (_wcsicmp(process.exeName.c_str(), wanted.c_str()) == 0) ids.push_back(process.id);
    }
    return ids;
}

// True when `path` lies below `folder` (given with or without its trailing separator).
bool LiesIn(const std::wstring& path, std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == L'\\' &&
           SameTextIgnoringCase(std::wstring_view(path).substr(0, folder.size()), folder);
}

// Ends every process of the named programs in `folders` not yet tried, from one snapshot, and
// returns the handles to wait on. Ids already tried are not tried again, so a process the
// installer cannot end (or that is not the product's) is asked about only once.
std::vector<UniqueHandle> EndProcessesOnce(std::span<const std::wstring_view> exeNames,
                                           std::span<const std::wstring> folders, std::set<DWORD>& tried) {
    std::vector<UniqueHandle> ending;
    const std::vector<RunningProcess> running = ListRunningProcesses();
    for (const std::wstring_view name : exeNames) {
        for (const DWORD id : IdsNamed(running, name)) {
            if (!tried.insert(id).second) continue;
            UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
            if (!process) continue;
            const std::wstring image = ProcessImagePath(process.get());
            if (std::none_of(folders.begin(), folders.end(), [&](const std::wstring& f) { return LiesIn(image, f); })) {
                continue;
            }
            if (TerminateProcess(process.get(), kEndedProgramExitCode)) ending.push_back(std::move(process));
        }
    }
    return ending;
}

// The processes LeaveRunningWhenEnding named.
std::mutex leftRunningMutex;
std::set<DWORD> leftRunning;

DWORD MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::max<long long>(0, left.count()));
}

}  // namespace

std::wstring ProcessImagePath(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
    path.resize(size);
    return path;
}

std::vector<unsigned long> FindProcessIdsByName(std::wstring_view exeName) {
    if (exeName.empty()) return {};
    return IdsNamed(ListRunningProcesses(), exeName);
}

void EndProductProcesses(std::span<const std::wstring_view> exeNames, std::span<const std::wstring> folders) {
    const auto deadline = std::chrono::steady_clock::now() + kEndWaitLimit;
    // Never this process, whatever this copy of the installer is named, nor one it waits on.
    std::set<DWORD> tried{GetCurrentProcessId()};
    {
        const std::lock_guard<std::mutex> lock(leftRunningMutex);
        tried.insert(leftRunning.begin(), leftRunning.end());
    }
    // Sweep until a sweep ends nothing new: a program being ended may have started another.
    for (std::vector<UniqueHandle> ending = EndProcessesOnce(exeNames, folders, tried); !ending.empty();
         ending = EndProcessesOnce(exeNames, folders, tried)) {
        for (const UniqueHandle& process : ending) WaitForSingleObject(process.get(), MillisecondsUntil(deadline));
        if (MillisecondsUntil(deadline) == 0) break;
    }
}

void LeaveRunningWhenEnding(unsigned long processId) {
    const std::lock_guard<std::mutex> lock(leftRunningMutex);
    leftRunning.insert(processId);
}

StartedProgram StartCommandLine(const std::wstring& commandLine, bool show, const std::wstring& workingFolder) {
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L' ');
    buffer.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = show ? SW_SHOW : SW_HIDE;
    PROCESS_INFORMATION info{};
    StartedProgram started;
    // No handle inheritance: the program must not keep the installer's files or its caller's
    // output pipe open, or whoever waits for the installer's output would wait for the program.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder.c_str(), &startup,
                        &info)) {
        started.error = GetLastError();
        return started;
    }
    const UniqueHandle thread(info.hThread);
    started.process.reset(info.hProcess);
    return started;
}

std::wstring QuotedProgramPath(const std::wstring& program) { return L"\"" + program + L"\""; }
