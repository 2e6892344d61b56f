#pragma once

#include <cstdint>
#include <string>

// How the user data file records when the install happened.

// The local date as eight digits, year then two-digit month and day: 20260608.
std::wstring FormatInstallDate(int year, int month, int day);

// Seconds since 1970 UTC as the signed 32-bit number the product reads (the low 32 bits).
std::wstring FormatInstallTimeStamp(std::int64_t secondsSince1970);
