#include "engine/step_clock.h"

#include "payload/console_output.h"
#include "system/install_log.h"

StepClock::~StepClock() {
    if (!laps_.empty()) WriteToStandardOutput(laps_);
}

void StepClock::Lap(std::string_view step) {
    const auto now = std::chrono::steady_clock::now();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - lapStart_).count();
    lapStart_ = now;
    const std::string line = "step " + std::string(step) + ": " + std::to_string(milliseconds) + " ms";
    laps_ += line + "\n";
    // The log is written as the steps end, so a run that stops half-way still shows where.
    InstallLog::Get().Line(std::wstring(line.begin(), line.end()));
}
