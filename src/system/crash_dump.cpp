#include "system/crash_dump.h"

#include <dbghelp.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "base/executable_path.h"
#include "base/path_join.h"
#include "base/unique_resource.h"
#include "system/admin_only_folder.h"
#include "system/install_log.h"
#include "system/known_folders.h"

namespace {

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// dbghelp is not a system-protected DLL name, so it is taken from the system folder by full path,
// never from beside the program (where a planted copy could wait).
UniqueModule LoadSystemDbgHelp() {
    const std::wstring systemFolder = GetSystemFolder();
    if (systemFolder.empty()) return UniqueModule();
    return UniqueModule(LoadLibraryW(JoinPath(systemFolder, L"dbghelp.dll").c_str()));
}

// Set once at start-up and never freed: the filter may run on any thread at any time after.
std::atomic<const std::wstring*> dumpFolder{nullptr};

// A new file in `folder` for this crash: never an existing one, never through a link.
UniqueFileHandle CreateNewDumpFile(const std::wstring& folder, std::wstring& path) {
    std::wstring program = GetExecutablePath();
    program = program.substr(program.find_last_of(L'\\') + 1);
    program = program.substr(0, program.find_last_of(L'.'));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t stamp[64];
    std::swprintf(stamp, 64, L"-%04u%02u%02u-%02u%02u%02u-%lu-%lu", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, GetCurrentProcessId(), GetCurrentThreadId());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        path = folder + L"\\" + program + stamp + (attempt == 1 ? L"" : L"-" + std::to_wstring(attempt)) + L".dmp";
        UniqueFileHandle file = CreateAdminOnlyFile(path, GENERIC_READ | GENERIC_WRITE, 0);
        if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return UniqueFileHandle();
}

// Raised in no thread: names the dump of a process that std::terminate ended.
constexpr DWORD kUncaughtCxxExceptionCode = 0xE0435854;

// std::terminate's handler: the C++ runtime would abort without a trace, so the dump is written
// here, from the terminating thread's own state, before the process ends.
[[noreturn]] void DumpAndTerminate() {
    CONTEXT context{};
    RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = kUncaughtCxxExceptionCode;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = __builtin_return_address(0);
    EXCEPTION_POINTERS pointers{&record, &context};
    CrashDumpFilter(&pointers);
    TerminateProcess(GetCurrentProcess(), kTerminateExitCode);
    ExitProcess(kTerminateExitCode);
}

}  // namespace

namespace __gnu_cxx {

// The C++ runtime's own default terminate handler, replaced at link time. Its version prints the
// uncaught exception's demangled type to standard error, which a windowed installer does not have,
// and links the whole C++ name demangler, 46 KB of every download, to do so. A terminate before
// the installation below is made or after it is undone writes the same dump instead.
void __verbose_terminate_handler() {
    DumpAndTerminate();
}

}  // namespace __gnu_cxx

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* exceptionPointers) {
    const std::wstring* folder = dumpFolder.load();
    if (folder == nullptr) return EXCEPTION_EXECUTE_HANDLER;
    std::wstring path;
    const UniqueFileHandle dump = CreateNewDumpFile(*folder, path);
    if (!dump) return EXCEPTION_EXECUTE_HANDLER;
    // Named before it is written: a dump that cannot be finished is still found. Another thread
    // may be stopped inside the log, so the line is dropped rather than waited for.
    InstallLog::Get().TryLine(L"crash dump: " + path);

    const UniqueModule dbghelp = LoadSystemDbgHelp();
    const auto writeDump = dbghelp ? reinterpret_cast<MiniDumpWriteDumpFn>(
                                         reinterpret_cast<void*>(GetProcAddress(dbghelp.get(), "MiniDumpWriteDump")))
                                   : nullptr;
    if (writeDump != nullptr) {
        MINIDUMP_EXCEPTION_INFORMATION exception{GetCurrentThreadId(), exceptionPointers, TRUE};
        writeDump(GetCurrentProcess(), GetCurrentProcessId(), dump.get(), MiniDumpWithDataSegs, &exception, nullptr,
                  nullptr);
    }
    return EXCEPTION_EXECUTE_HANDLER;
}

void SetCrashDumpFolder(const std::wstring& folder) {
    if (dumpFolder.load() == nullptr && !folder.empty()) dumpFolder.store(new std::wstring(folder));
}

CrashDumpFilterInstallation::CrashDumpFilterInstallation()
    : previous_(SetUnhandledExceptionFilter(CrashDumpFilter)), previousTerminate_(std::set_terminate(DumpAndTerminate)) {}

CrashDumpFilterInstallation::~CrashDumpFilterInstallation() {
    std::set_terminate(previousTerminate_);
    SetUnhandledExceptionFilter(previous_);
}
