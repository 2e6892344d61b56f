#include "system/dll_search_order.h"

#include <windows.h>
#include <delayimp.h>

#include <string>

#include "system/known_folders.h"
#include "system/path_join.h"

namespace {

// The system folder as the ANSI calls name it, with the DLL's name appended; kept per thread
// because the delay-load helper reads it after the hook has returned.
const char* NarrowSystemPath(const char* dllName) {
    thread_local std::string path;
    path.assign(MAX_PATH, '\0');
    for (;;) {
        const UINT length = GetSystemDirectoryA(path.data(), static_cast<UINT>(path.size()));
        if (length == 0) return dllName;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.assign(length, '\0');
    }
    return path.append("\\").append(dllName).c_str();
}

// Delay-loaded DLLs are named without a folder, so the helper's own LoadLibrary would walk the
// search order, which on systems without SetDefaultDllDirectories still starts in the program's
// folder. Each is loaded from the system folder by full path instead. Should that fail (the DLL is
// not part of this Windows), the helper is pointed at the same full path, so its own attempt
// fails too and is reported as a missing DLL rather than searching beside the program.
FARPROC WINAPI LoadDelayedDllFromSystemFolder(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
    const std::wstring folder = GetSystemFolder();
    if (!folder.empty()) {
        const std::string name(info->szDll);
        const std::wstring wideName(name.begin(), name.end());  // import names are plain ASCII
        if (const HMODULE module = LoadLibraryW(JoinPath(folder, wideName).c_str())) {
            return reinterpret_cast<FARPROC>(module);
        }
    }
    info->szDll = NarrowSystemPath(info->szDll);
    return nullptr;
}

}  // namespace

// The delay-load helper calls this hook (declared with C linkage by its header) before it loads a
// DLL. Defined beside the start-up restriction it completes, so every program linked with that
// restriction gets the hook too.
PfnDliHook __pfnDliNotifyHook2 = LoadDelayedDllFromSystemFolder;

void RestrictDllSearchToSystemFolder() {
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (kernel == nullptr) return;

    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;

    using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
    const auto setDllDirectory =
        reinterpret_cast<SetDllDirectoryFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryW")));
    if (setDllDirectory != nullptr) setDllDirectory(L"");
}
