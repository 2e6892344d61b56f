#include "system/random_name.h"

#include <windows.h>
#include <ntsecapi.h>

#include <cstdint>

std::wstring RandomHexName() {
    std::uint64_t value = 0;
    if (!RtlGenRandom(&value, sizeof(value))) {
        // Never seen to fail; a name from the clock and the process still differs per run, and the
        // callers never reuse a name that exists.
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        value = (std::uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime) ^ (std::uint64_t{GetCurrentProcessId()} << 40);
    }
    std::wstring name(16, L'0');
    for (std::size_t digit = 16; digit-- > 0; value >>= 4) name[digit] = L"0123456789abcdef"[value & 0xF];
    return name;
}
