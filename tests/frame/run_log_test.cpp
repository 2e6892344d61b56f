#include <gtest/gtest.h>

#include "frame/run_log.h"

namespace {

// Both programs name their logs one way; deployment tools find them by these names.
TEST(RunLogName, NamesTheProductTheJobAndTheMomentWithZeroPaddedFields) {
    EXPECT_EQ(RunLogFileName(L"install", {2026, 1, 2, 3, 4, 5}), L"Quillo屏幕录制-install-20260102-030405.log");
    EXPECT_EQ(RunLogFileName(L"install", {2026, 12, 31, 23, 59, 59}), L"Quillo屏幕录制-install-20261231-235959.log");
    EXPECT_EQ(RunLogFileName(L"uninstall", {2026, 1, 2, 3, 4, 5}), L"Quillo屏幕录制-uninstall-20260102-030405.log");
    EXPECT_EQ(ReadableTimestamp({2026, 1, 2, 3, 4, 5}), L"2026-01-02 03:04:05");
}

}  // namespace
