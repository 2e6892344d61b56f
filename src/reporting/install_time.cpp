/*
 * Formats install dates and timestamps as decimal text.
 */
#include "reporting/install_time.h"

#include <cstdio>

std::wstring FormatInstallDate(int year, int month, int day) {
    wchar_t text[32];
    // The parts are packed into one YYYYMMDD number when month and day are in range.
    std::swprintf(text, sizeof text / sizeof text[0], L"%d", year * 10000 + month * 100 + day);
    return text;
}

std::wstring FormatInstallTimeStamp(std::int64_t secondsSince1970) {
    // Only the low 32 bits are kept and read as signed, so 2147483648 becomes -2147483648.
    return std::to_wstring(static_cast<std::int32_t>(static_cast<std::uint32_t>(secondsSince1970 & 0xFFFFFFFF)));
}
