#include "reporting/statistics_url.h"

#ifdef QUILLO_STATS_PORT_VARIABLE
#include <cstdlib>
#include <string>

// The loopback address of a test build: 127.0.0.1 at the port the test program puts in the
// environment, so test runs side by side never reach each other's service; without it, port 1,
// where nothing listens.
const char* StatisticsServiceUrl() {
    static const std::string url = [] {
        const char* port = std::getenv(QUILLO_STATS_PORT_VARIABLE);
        const std::string digits = port != nullptr ? port : "";
        const bool valid = !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
        return "http://127.0.0.1:" + (valid ? digits : std::string("1")) + "/Tj/ins_detail";
    }();
    return url.c_str();
}
#else
const char* StatisticsServiceUrl() { return QUILLO_STATS_URL; }
#endif
