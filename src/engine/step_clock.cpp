#include "engine/step_clock.h"

#include <windows.h>

#include "system/console_output.h"
#include "system/install_log.h"

namespace {

// Milliseconds since this process was created, by the system's clock; 0 when it cannot be told.
long long MillisecondsSinceProcessCreation() {
    FILETIME creation{}, exit{}, kernel{}, user{}, now{};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) return 0;
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    const long long elapsed = ticks(now) - ticks(creation);
    return elapsed > 0 ? elapsed / 10000 : 0;
}

}  // namespace

StepClock::StepClock() : lapStart_(std::chrono::steady_clock::now()) {
    Record("start-up", MillisecondsSinceProcessCreation());
}

StepClock::~StepClock() {
    if (!laps_.empty()) WriteToStandardOutput(laps_);
}

void StepClock::Lap(std::string_view step) {
    const auto now = std::chrono::steady_clock::now();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - lapStart_).count();
    lapStart_ = now;
    Record(step, milliseconds);
}

void StepClock::Record(std::string_view step, long long milliseconds) {
    const std::string line = "step " + std::string(step) + ": " + std::to_string(milliseconds) + " ms";
    laps_ += line + "\n";
    // The log is written as the steps end, so a run that stops half-way still shows where.
    InstallLog::Get().Line(std::wstring(line.begin(), line.end()));
}
