#include <windows.h>

#include "registration/os_name.h"

namespace {

// The version this program is shown is capped at 6.3 by its manifest on later systems, so it only
// supplies the product type and stands in when ntdll cannot tell the true numbers.
OsVersion ReadOsVersion() {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) info = OSVERSIONINFOEXW{};
    OsVersion version{info.dwMajorVersion, info.dwMinorVersion, info.wProductType};

    using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    // ntdll is in every process.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr) {
        const auto getNumbers = reinterpret_cast<RtlGetNtVersionNumbersFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
        if (getNumbers != nullptr) {
            DWORD major = 0, minor = 0, build = 0;
            getNumbers(&major, &minor, &build);
            version.major = major;
            version.minor = minor;
        }
    }
    return version;
}

}  // namespace

std::uint16_t NativeProcessorArchitecture() {
    // Only GetNativeSystemInfo sees through WOW64; systems without it are 32-bit anyway.
    using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
    SYSTEM_INFO info{};
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    const auto getNativeSystemInfo = kernel == nullptr ? nullptr
        : reinterpret_cast<GetNativeSystemInfoFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetNativeSystemInfo")));
    if (getNativeSystemInfo != nullptr) {
        getNativeSystemInfo(&info);
    } else {
        GetSystemInfo(&info);
    }
    return info.wProcessorArchitecture;
}

std::wstring GetOsName() {
    static const OsVersion version = ReadOsVersion();
    return OsNameToken(version, IsReported64BitArchitecture(NativeProcessorArchitecture()));
}
