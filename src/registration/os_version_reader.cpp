#include <windows.h>

#include "registration/os_name.h"
#include "system/unique_resource.h"

namespace {

// The version this program is shown is capped at 6.3 by its manifest on later systems, so it only
// supplies the product type and stands in when ntdll cannot tell the true numbers.
OsVersion ReadOsVersion() {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) info = OSVERSIONINFOEXW{};
    OsVersion version{info.dwMajorVersion, info.dwMinorVersion, info.wProductType};

    using RtlGetNtVersionNumbersFn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    const UniqueModule ntdll(LoadLibraryW(L"ntdll.dll"));
    if (ntdll) {
        const auto getNumbers = reinterpret_cast<RtlGetNtVersionNumbersFn>(
            reinterpret_cast<void*>(GetProcAddress(ntdll.get(), "RtlGetNtVersionNumbers")));
        if (getNumbers != nullptr) {
            DWORD major = 0, minor = 0, build = 0;
            getNumbers(&major, &minor, &build);
            version.major = major;
            version.minor = minor;
        }
    }
    return version;
}

// The machine's own architecture, not the one this 32-bit process is emulating.
WORD ReadNativeArchitecture() {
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

}  // namespace

std::wstring GetOsName() {
    static const OsVersion version = ReadOsVersion();
    return OsNameToken(version, IsReported64BitArchitecture(ReadNativeArchitecture()));
}
