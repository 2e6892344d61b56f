#include "uninstaller/protected_copy.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/executable_path.h"
#include "base/path.h"
#include "base/path_join.h"
#include "frame/exit_code.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "system/admin_only_folder.h"
#include "system/file_write.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/process_control.h"
#include "system/random_name.h"

namespace {

// Far above the program's size: a file this big is not the uninstaller.
constexpr std::uint64_t kLargestProgram = 64ull << 20;
// How long the copy waits for the first run to end once it has the exit code.
constexpr DWORD kFirstRunEndWait = 30000;

constexpr int kFailedCode = static_cast<int>(ExitCode::InstallFailed);

// This program's bytes, read from its file opened so that nobody can write it while it is read.
// Empty when it cannot be read whole.
std::vector<char> ReadOwnProgram(const std::wstring& path) {
    const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > kLargestProgram) {
        return {};
    }
    std::vector<char> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr) ||
            read == 0) {
            return {};
        }
        done += read;
    }
    return bytes;
}

bool WriteCopy(const std::wstring& path, const std::vector<char>& bytes) {
    const UniqueFileHandle file = CreateAdminOnlyFile(path, GENERIC_WRITE, 0);
    return file && WriteAll(file.get(), bytes.data(), bytes.size());
}

// An inheritable duplicate of `handle` (a real handle or this process's pseudo handle, with
// `access` then); invalid when there is none.
UniqueHandle InheritableDuplicate(HANDLE handle, DWORD access = 0, DWORD options = DUPLICATE_SAME_ACCESS) {
    HANDLE duplicate = nullptr;
    if (handle == nullptr || !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &duplicate, access, TRUE,
                                              options)) {
        return UniqueHandle();
    }
    return UniqueHandle(duplicate);
}

// A standard handle of this process as the copy inherits it; invalid when there is none.
UniqueHandle InheritableStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? UniqueHandle() : InheritableDuplicate(handle);
}

// What the copy inherits, and nothing else: this run's standard output and error (so what a
// silent run prints reaches this run's caller), the pipe's end it writes the exit code into and
// a handle on this process.
class HandlesForCopy {
public:
    HandlesForCopy(HANDLE resultPipe, HANDLE firstRun)
        : output_(InheritableStandardHandle(STD_OUTPUT_HANDLE)), error_(InheritableStandardHandle(STD_ERROR_HANDLE)) {
        for (HANDLE handle : {output_.get(), error_.get(), resultPipe, firstRun}) {
            if (handle != nullptr) handles_.push_back(handle);
        }
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes_.resize(size);
        ready_ = InitializeProcThreadAttributeList(List(), 1, 0, &size) &&
                 UpdateProcThreadAttribute(List(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                           handles_.size() * sizeof(HANDLE), nullptr, nullptr);
    }
    ~HandlesForCopy() {
        if (ready_) DeleteProcThreadAttributeList(List());
    }
    HandlesForCopy(const HandlesForCopy&) = delete;
    HandlesForCopy& operator=(const HandlesForCopy&) = delete;

    // Fills `startup`; the creation flags to start the copy with.
    DWORD PassOn(STARTUPINFOEXW& startup) {
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdOutput = output_.get();
        startup.StartupInfo.hStdError = error_.get();
        if (!ready_) return 0;
        startup.lpAttributeList = List();
        return EXTENDED_STARTUPINFO_PRESENT;
    }

private:
    LPPROC_THREAD_ATTRIBUTE_LIST List() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data()); }

    UniqueHandle output_;
    UniqueHandle error_;
    std::vector<HANDLE> handles_;
    std::vector<char> attributes_;
    bool ready_ = false;
};

// The exit code the copy writes into the pipe; nothing when it ended without writing one.
std::optional<int> ReadHandedCode(HANDLE pipe) {
    std::int32_t code = 0;
    auto* bytes = reinterpret_cast<char*>(&code);
    DWORD done = 0;
    while (done < sizeof(code)) {
        DWORD read = 0;
        if (!ReadFile(pipe, bytes + done, sizeof(code) - done, &read, nullptr) || read == 0) return std::nullopt;
        done += read;
    }
    return code;
}

struct CopyRun {
    int exitCode = kFailedCode;
    // The copy had ended when the code was taken, so its folder can go now.
    bool ended = true;
};

// Starts the copy and waits for the exit code it hands back; "failed" when it cannot be started.
CopyRun RunCopy(const std::wstring& copy, const std::wstring& copyFolder, const UninstallerOptions& options,
                const std::wstring& startedFrom) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return {};
    const UniqueHandle resultRead(readEnd);
    UniqueHandle resultWrite(writeEnd);
    SetHandleInformation(resultRead.get(), HANDLE_FLAG_INHERIT, 0);
    const UniqueHandle self = InheritableDuplicate(GetCurrentProcess(), SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, 0);
    if (!self) return {};

    std::vector<std::wstring> arguments = options.passedOn;
    arguments.push_back(kStartedFromOption + startedFrom);
    arguments.push_back(HandOverArgument({reinterpret_cast<std::uintptr_t>(resultWrite.get()),
                                          reinterpret_cast<std::uintptr_t>(self.get())}));
    std::wstring commandLine = CommandLineFor(copy, arguments);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    HandlesForCopy handles(resultWrite.get(), self.get());
    const DWORD flags = handles.PassOn(startup);
    PROCESS_INFORMATION started{};
    // The copy's window comes to the front as this run's would have.
    AllowSetForegroundWindow(ASFW_ANY);
    // By full path, and working in its own folder: nothing is looked up where others can write.
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, copyFolder.c_str(),
                        &startup.StartupInfo, &started)) {
        return {};
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    // Only the copy holds the pipe's writing end now: it breaks when the copy ends.
    resultWrite.reset();
    if (const std::optional<int> handed = ReadHandedCode(resultRead.get())) {
        return {.exitCode = *handed, .ended = WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0};
    }
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = static_cast<DWORD>(kFailedCode);
    GetExitCodeProcess(process.get(), &code);
    return {.exitCode = static_cast<int>(code), .ended = true};
}

}  // namespace

int RunProtectedCopy(const UninstallerOptions& options) {
    const std::wstring program = GetExecutablePath();
    const std::wstring startedFrom = ParentOf(program);
    const SetupRecords records = SetupRecords::Hold();
    if (program.empty() || startedFrom.empty() || !records.valid()) return kFailedCode;
    const std::vector<char> bytes = ReadOwnProgram(program);
    if (bytes.empty()) return kFailedCode;

    const std::wstring copyFolder = JoinPath(records.Folder(), L"uninstaller-" + RandomHexName());
    UniqueFileHandle folderHeld = MakeAdminOnlyFolder(copyFolder);
    if (!folderHeld) return kFailedCode;
    const std::wstring copy = JoinPath(copyFolder, std::wstring(product::kUninstallerProgram));
    const CopyRun run = WriteCopy(copy, bytes) ? RunCopy(copy, copyFolder, options, startedFrom) : CopyRun{};
    // A copy that has ended (or never started) leaves its file free; one still finishing the
    // removal goes at the next restart, as it asked.
    folderHeld.reset();
    if (run.ended) RemoveTreeNoFollow(copyFolder);
    return run.exitCode;
}

bool RunsFromProtectedFolder() {
    const std::wstring folder = ParentOf(GetExecutablePath());
    if (folder.empty()) return false;
    const UniqueFileHandle held = HoldRealFolder(folder, FILE_READ_ATTRIBUTES | READ_CONTROL);
    return held && IsAdminOnly(held.get());
}

void ScheduleOwnRemovalAtRestart() {
    const std::wstring program = GetExecutablePath();
    const std::wstring folder = ParentOf(program);
    if (program.empty() || folder.empty()) return;
    // The file first: a folder is removed at restart only once it is empty.
    if (!MoveFileExW(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ||
        !MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        InstallLog::Get().Line(L"the uninstaller's copy could not be scheduled for removal at the next restart: " +
                               program);
    }
}

FirstRunHandOver::FirstRunHandOver(const std::optional<HandOverHandles>& handles) {
    if (!handles) return;
    const auto pipe = reinterpret_cast<HANDLE>(handles->resultPipe);
    const auto firstRun = reinterpret_cast<HANDLE>(handles->firstRun);
    DWORD flags = 0;
    // Only what the first run gave: a pipe and a process, both open in this process.
    if (!GetHandleInformation(pipe, &flags) || GetFileType(pipe) != FILE_TYPE_PIPE ||
        !GetHandleInformation(firstRun, &flags) || GetProcessId(firstRun) == 0) {
        InstallLog::Get().Line(L"the hand-over handles given are not the first run's; the exit code is this process's own");
        return;
    }
    resultPipe_.reset(pipe);
    firstRun_.reset(firstRun);
    // The removal ends the product's programs, this one's name among them: the first run waits
    // for the exit code, so it must not be ended.
    LeaveRunningWhenEnding(GetProcessId(firstRun));
}

bool FirstRunHandOver::GiveExitCode(int exitCode) {
    if (!present()) return false;
    const std::int32_t code = exitCode;
    const bool written = WriteAll(resultPipe_.get(), &code, sizeof(code));
    resultPipe_.reset();
    return written;
}

bool FirstRunHandOver::WaitForFirstRunToEnd() const {
    return firstRun_.valid() && WaitForSingleObject(firstRun_.get(), kFirstRunEndWait) == WAIT_OBJECT_0;
}
