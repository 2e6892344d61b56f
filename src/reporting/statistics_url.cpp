#include "reporting/statistics_url.h"

const char* StatisticsServiceUrl() { return QUILLO_STATS_URL; }
