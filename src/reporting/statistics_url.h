#pragma once

// The statistics service's address, fixed when the installer is built (build option STATS_URL).
// Defined alone in its own object so that a test build of the installer can link its own address
// in its place.
const char* StatisticsServiceUrl();
