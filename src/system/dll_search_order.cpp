#include "system/dll_search_order.h"

#include <windows.h>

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
