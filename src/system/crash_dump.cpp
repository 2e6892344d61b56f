#include "system/crash_dump.h"

#include <dbghelp.h>

#include <string>

#include "base/executable_path.h"
#include "base/path_join.h"
#include "base/unique_resource.h"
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
    const std::wstring program = GetExecutablePath();
    if (program.empty()) return EXCEPTION_EXECUTE_HANDLER;
    const UniqueFileHandle dump(CreateFileW((program + L".dmp").c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!dump) return EXCEPTION_EXECUTE_HANDLER;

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

CrashDumpFilterInstallation::CrashDumpFilterInstallation()
    : previous_(SetUnhandledExceptionFilter(CrashDumpFilter)), previousTerminate_(std::set_terminate(DumpAndTerminate)) {}

CrashDumpFilterInstallation::~CrashDumpFilterInstallation() {
    std::set_terminate(previousTerminate_);
    SetUnhandledExceptionFilter(previous_);
}
