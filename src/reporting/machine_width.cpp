/*
 * Reports 64 or 32 for the machine rather than the process: GetNativeSystemInfo is looked up in
 * kernel32 at run time and used when present, GetSystemInfo otherwise, and
 * IsReported64BitArchitecture judges the processor architecture.
 */
#include "reporting/machine_width.h"

#include <windows.h>

#include "registration/os_name.h"

int NativeMachineWidth() {
    SYSTEM_INFO info{};
    // Only GetNativeSystemInfo sees through WOW64; systems without it are 32-bit anyway.
    using NativeSystemInfoFunction = void(WINAPI*)(LPSYSTEM_INFO);
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    const auto getNativeSystemInfo = kernel == nullptr ? nullptr
        : reinterpret_cast<NativeSystemInfoFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")));
    if (getNativeSystemInfo != nullptr)
        getNativeSystemInfo(&info);
    else
        GetSystemInfo(&info);
    return IsReported64BitArchitecture(info.wProcessorArchitecture) ? 64 : 32;
}
