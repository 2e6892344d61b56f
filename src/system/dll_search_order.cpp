#include "system/dll_search_order.h"

#include <windows.h>
#include <delayimp.h>

#include <string>

#include "base/ansi_text.h"
#include "base/path_join.h"
#include "system/known_folders.h"

namespace {

// Delay-loaded DLLs are named without a folder, so the helper's own LoadLibrary would walk the
// search order, which on systems without SetDefaultDllDirectories still starts in the program's
// folder. Each is loaded from the system folder by full path instead. Should that fail (the DLL is
// not part of this Windows), the helper is pointed at the same full path, so its own attempt
// fails too and is reported as a missing DLL rather than searching beside the program.
FARPROC WINAPI LoadDelayedDllFromSystemFolder(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
    const std::wstring folder = GetSystemFolder();
    if (folder.empty()) return nullptr;
    const std::wstring path = JoinPath(folder, WideFromAnsi(info->szDll));
    if (const HMODULE module = LoadLibraryW(path.c_str())) return reinterpret_cast<FARPROC>(module);
    // Per thread, because the helper reads it after this hook has returned.
    thread_local std::string narrowPath;
    narrowPath = AnsiFromWide(path);
    if (!narrowPath.empty()) info->szDll = narrowPath.c_str();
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
