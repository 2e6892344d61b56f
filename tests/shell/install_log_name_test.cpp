/*
 * Checks that install log file names and readable timestamps zero-pad the month, day, hour, minute
 * and second fields to two digits.
 */
#include <gtest/gtest.h>

#include "shell/install_log_name.h"

namespace {

TEST(InstallLogName, NamesTheProductAndTheMomentWithZeroPaddedFields) {
    EXPECT_EQ(InstallLogFileName({2026, 1, 2, 3, 4, 5}), L"Quillo屏幕录制-install-20260102-030405.log");
    EXPECT_EQ(InstallLogFileName({2026, 12, 31, 23, 59, 59}), L"Quillo屏幕录制-install-20261231-235959.log");
    EXPECT_EQ(ReadableTimestamp({2026, 1, 2, 3, 4, 5}), L"2026-01-02 03:04:05");
}

}  // namespace
