#pragma once

#include <cstdint>
#include <string>

// The Windows families the install report tells apart, numbered as the statistics service knows them.
enum class OsKind : int {
    Unrecognised = 0,
    WindowsXp = 1,
    Server2003 = 2,
    Vista = 3,
    Server2008Family = 4,
    Windows7 = 5,
    Windows8Family = 6,
    Windows10 = 7,
    NewerThan10 = 8,
};

// The numbers a system reports about itself.
struct OsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
};

inline constexpr std::uint8_t kWorkstationProductType = 1;

OsKind ClassifyOsVersion(const OsVersion& version);

// The report's name of the system: the family's name ("window-7", "Unknow" for a family without
// one) followed by "_64" on a 64-bit machine and "_32" on any other.
std::wstring OsNameToken(const OsVersion& version, bool machineIs64Bit);

// Whether the machine counts as 64-bit for the report: x64 (9) and Itanium (6) do; every other
// architecture, ARM64 included (where this 32-bit program runs emulated), counts as 32-bit.
bool IsReported64BitArchitecture(std::uint16_t processorArchitecture);

// The machine's own processor architecture (PROCESSOR_ARCHITECTURE_*), not the one this 32-bit
// process is emulating.
std::uint16_t NativeProcessorArchitecture();

// The running system's name for the report. The version is read once per process; any thread may ask.
std::wstring GetOsName();
