#include "uninstaller/protected_copy.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/executable_path.h"
#include "base/path_join.h"
#include "params/product.h"
#include "payload/setup_records.h"
#include "system/admin_only_folder.h"
#include "system/file_write.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/random_name.h"
#include "uninstaller/uninstaller_exit_code.h"

namespace {

// Far above the program's size: a file this big is not the uninstaller.
constexpr std::uint64_t kLargestProgram = 64ull << 20;

constexpr int kFailedCode = static_cast<int>(UninstallerExitCode::Failed);

// The folder part of `path`, without the trailing separator.
std::wstring FolderOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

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

// An inheritable duplicate of this process's standard handle `which`; invalid when it has none.
UniqueHandle InheritableStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    HANDLE duplicate = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &duplicate, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return UniqueHandle();
    }
    return UniqueHandle(duplicate);
}

// The copy writes what a silent run prints where this run's caller reads it: it inherits this
// run's standard output and error, and no other handle.
class StandardHandlesForCopy {
public:
    StandardHandlesForCopy() : output_(InheritableStandardHandle(STD_OUTPUT_HANDLE)), error_(InheritableStandardHandle(STD_ERROR_HANDLE)) {
        if (output_) handles_[count_++] = output_.get();
        if (error_) handles_[count_++] = error_.get();
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data());
        ready_ = count_ > 0 && InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                 UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_, count_ * sizeof(HANDLE),
                                           nullptr, nullptr);
    }
    ~StandardHandlesForCopy() {
        if (ready_) DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data()));
    }
    StandardHandlesForCopy(const StandardHandlesForCopy&) = delete;
    StandardHandlesForCopy& operator=(const StandardHandlesForCopy&) = delete;

    // Fills `startup` to pass the handles on; false when there are none to pass.
    bool PassOn(STARTUPINFOEXW& startup) const {
        if (!ready_) return false;
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdOutput = output_.get();
        startup.StartupInfo.hStdError = error_.get();
        startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(const_cast<char*>(attributes_.data()));
        return true;
    }

private:
    UniqueHandle output_;
    UniqueHandle error_;
    HANDLE handles_[2] = {};
    DWORD count_ = 0;
    std::vector<char> attributes_;
    bool ready_ = false;
};

// Starts the copy and waits for it; its exit code, or "failed" when it cannot be started.
int RunCopy(const std::wstring& copy, const std::wstring& copyFolder, const UninstallerOptions& options,
            const std::wstring& startedFrom) {
    std::vector<std::wstring> arguments = options.passedOn;
    arguments.push_back(kStartedFromOption + startedFrom);
    std::wstring commandLine = CommandLineFor(copy, arguments);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    const StandardHandlesForCopy standardHandles;
    const bool passHandles = standardHandles.PassOn(startup);
    PROCESS_INFORMATION started{};
    // The copy's window comes to the front as this run's would have.
    AllowSetForegroundWindow(ASFW_ANY);
    // By full path, and working in its own folder: nothing is looked up where others can write.
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, passHandles,
                        passHandles ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, copyFolder.c_str(),
                        &startup.StartupInfo, &started)) {
        return kFailedCode;
    }
    const UniqueHandle process(started.hProcess);
    const UniqueHandle thread(started.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = static_cast<DWORD>(kFailedCode);
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

}  // namespace

int RunProtectedCopy(const UninstallerOptions& options) {
    const std::wstring program = GetExecutablePath();
    const std::wstring startedFrom = FolderOf(program);
    const SetupRecords records = SetupRecords::Hold();
    if (program.empty() || startedFrom.empty() || !records.valid()) return kFailedCode;
    const std::vector<char> bytes = ReadOwnProgram(program);
    if (bytes.empty()) return kFailedCode;

    const std::wstring copyFolder = JoinPath(records.Folder(), L"uninstall-" + RandomHexName());
    UniqueFileHandle folderHeld = MakeAdminOnlyFolder(copyFolder);
    if (!folderHeld) return kFailedCode;
    const std::wstring copy = JoinPath(copyFolder, std::wstring(product::kUninstallerProgram));
    const int code = WriteCopy(copy, bytes) ? RunCopy(copy, copyFolder, options, startedFrom) : kFailedCode;
    // The copy has ended, so its file is free; what cannot go now goes at the next restart, as the
    // copy asked.
    folderHeld.reset();
    RemoveTreeNoFollow(copyFolder);
    return code;
}

bool RunsFromProtectedFolder() {
    const std::wstring folder = FolderOf(GetExecutablePath());
    if (folder.empty()) return false;
    const UniqueFileHandle held = HoldRealFolder(folder, FILE_READ_ATTRIBUTES | READ_CONTROL);
    return held && IsAdminOnly(held.get());
}

void ScheduleOwnRemovalAtRestart() {
    const std::wstring program = GetExecutablePath();
    const std::wstring folder = FolderOf(program);
    if (program.empty() || folder.empty()) return;
    // The file first: a folder is removed at restart only once it is empty.
    if (!MoveFileExW(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ||
        !MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        InstallLog::Get().Line(L"the uninstaller's copy could not be scheduled for removal at the next restart: " +
                               program);
    }
}
