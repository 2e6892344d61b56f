#include "uninstaller/protected_uninstaller.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/ansi_text.h"
#include "base/executable_path.h"
#include "base/path.h"
#include "frame/exit_code.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "registration/registry_entries.h"
#include "system/admin_only_folder.h"
#include "system/console_output.h"
#include "system/file_write.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/process_control.h"
#include "system/registry_text.h"

namespace {

// How long the protected uninstaller waits for the first run to end once it has the exit code.
constexpr DWORD kFirstRunEndWait = 30000;

constexpr int kFailedCode = static_cast<int>(ExitCode::InstallFailed);


// The program the uninstall entry names, its quotes taken off; nothing without an entry.
std::optional<std::wstring> EntryUninstallerPath() {
    const std::wstring entry = std::wstring(kUninstallEntriesPath) + L"\\" + std::wstring(product::kDisplayName);
    std::optional<std::wstring> command = TryReadRegistryText(HKEY_LOCAL_MACHINE, entry, L"UninstallString", KEY_WOW64_32KEY);
    if (!command) return std::nullopt;
    if (command->size() >= 2 && command->front() == L'"' && command->back() == L'"') {
        *command = command->substr(1, command->size() - 2);
    }
    return command;
}

// Whether `program` is an uninstaller an install wrote among the installer's records: named as
// the product's uninstaller, in a folder named for an install directly in the records folder.
bool IsInRecords(const std::wstring& program, const SetupRecords& records) {
    const std::wstring folder = ParentOf(program);
    const std::wstring prefix(product::kProtectedUninstallerFolderPrefix);
    const std::wstring folderName = NameOf(folder);
    return SameTextIgnoringCase(NameOf(program), std::wstring(product::kUninstallerProgram)) && folderName.size() > prefix.size() &&
           SameTextIgnoringCase(folderName.substr(0, prefix.size()), prefix) && SameTextIgnoringCase(ParentOf(folder), records.Folder());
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

// A standard handle of this process as the protected uninstaller inherits it; invalid when there is none.
UniqueHandle InheritableStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == INVALID_HANDLE_VALUE ? UniqueHandle() : InheritableDuplicate(handle);
}

// What the protected uninstaller inherits, and nothing else: this run's standard output and
// error (so what a silent run prints reaches this run's caller), the pipe's end it writes the
// exit code into and a handle on this process.
class HandlesPassedOn {
public:
    HandlesPassedOn(HANDLE resultPipe, HANDLE firstRun)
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
    ~HandlesPassedOn() {
        if (ready_) DeleteProcThreadAttributeList(List());
    }
    HandlesPassedOn(const HandlesPassedOn&) = delete;
    HandlesPassedOn& operator=(const HandlesPassedOn&) = delete;

    // Fills `startup`; the creation flags to start the protected uninstaller with.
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

// Says why the protected uninstaller was not started — on standard output for a silent run, which
// deployment tools read, in a box otherwise — and answers `code`.
int TellWhyNotStarted(const UninstallerOptions& options, const std::wstring& reason, int code) {
    if (options.silent) {
        WriteToStandardOutput("Uninstall: " + OemFromWide(reason) + "\n");
    } else {
        MessageBoxW(nullptr,
                    code == static_cast<int>(ExitCode::ProductNotInstalled)
                        ? L"Quillo屏幕录制 没有安装。"
                        : L"找不到Quillo屏幕录制的卸载程序，请重新运行安装程序修复后再卸载。",
                    L"卸载Quillo屏幕录制", MB_OK | MB_ICONWARNING);
    }
    return code;
}

// The exit code the protected uninstaller writes into the pipe; nothing when it ended without writing one.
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

// Starts the protected uninstaller and waits for the exit code it hands back; "failed" when it
// cannot be started.
int RunProtected(const std::wstring& program, const std::wstring& folder, const UninstallerOptions& options,
                 const std::wstring& startedFrom) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return kFailedCode;
    const UniqueHandle resultRead(readEnd);
    UniqueHandle resultWrite(writeEnd);
    SetHandleInformation(resultRead.get(), HANDLE_FLAG_INHERIT, 0);
    const UniqueHandle self = InheritableDuplicate(GetCurrentProcess(), SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, 0);
    if (!self) return kFailedCode;

    std::vector<std::wstring> arguments = options.passedOn;
    arguments.push_back(kStartedFromOption + startedFrom);
    arguments.push_back(HandOverArgument({reinterpret_cast<std::uintptr_t>(resultWrite.get()),
                                          reinterpret_cast<std::uintptr_t>(self.get())}));
    std::wstring commandLine = CommandLineFor(program, arguments);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    HandlesPassedOn handles(resultWrite.get(), self.get());
    const DWORD flags = handles.PassOn(startup);
    PROCESS_INFORMATION started{};
    // Its window comes to the front as this run's would have.
    AllowSetForegroundWindow(ASFW_ANY);
    // By full path, and working in its own folder: nothing is looked up where others can write.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, folder.c_str(),
                        &startup.StartupInfo, &started)) {
        return kFailedCode;
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    // Only the protected uninstaller holds the pipe's writing end now: it breaks when that ends.
    resultWrite.reset();
    if (const std::optional<int> handed = ReadHandedCode(resultRead.get())) return *handed;
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = static_cast<DWORD>(kFailedCode);
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

}  // namespace

int RunProtectedUninstaller(const UninstallerOptions& options) {
    const std::wstring startedFrom = ParentOf(GetExecutablePath());
    const SetupRecords records = SetupRecords::Hold();
    if (startedFrom.empty() || !records.valid()) {
        return TellWhyNotStarted(options, L"the installer's records cannot be opened", kFailedCode);
    }
    const std::optional<std::wstring> program = EntryUninstallerPath();
    if (!program) {
        return TellWhyNotStarted(options, L"the product is not installed: it has no uninstall entry",
                                 static_cast<int>(ExitCode::ProductNotInstalled));
    }
    // Held while it runs: nobody can rename the folder or swap it for a link in between.
    const UniqueFileHandle folderHeld = HoldRealFolder(ParentOf(*program), FILE_READ_ATTRIBUTES | READ_CONTROL);
    if (!IsInRecords(*program, records) || !folderHeld || !IsAdminOnly(folderHeld.get()) ||
        InspectEntry(*program) != EntryKind::File) {
        return TellWhyNotStarted(options,
                                 L"the uninstall entry names no uninstaller among the installer's records (" + *program +
                                     L"); run the product's setup again to repair it",
                                 kFailedCode);
    }
    return RunProtected(*program, ParentOf(*program), options, startedFrom);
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
    const SetupRecords records = SetupRecords::Hold();
    // Only the uninstaller an install wrote among the records: nothing below a folder others
    // could change is ever named for the restart.
    if (program.empty() || !records.valid() || !IsInRecords(program, records)) return;
    // The file first, then its folder, then the records folder: a folder is removed at restart
    // only once it is empty, so records anything else still needs keep theirs.
    for (const std::wstring& path : {program, folder, records.Folder()}) {
        if (!MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
            InstallLog::Get().Line(L"could not be scheduled for removal at the next restart: " + path);
            return;
        }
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
