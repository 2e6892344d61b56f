#pragma once

// The statistics service's address, fixed when the installer is built (build option STATS_URL).
// Compiled on its own, once per address, so a test build of the installer links its loopback
// address instead (see the reporting folder's build file).
const char* StatisticsServiceUrl();
