#include "engine/step_clock.h"

#include "payload/console_output.h"

StepClock::~StepClock() {
    if (!laps_.empty()) WriteToStandardOutput(laps_);
}

void StepClock::Lap(std::string_view step) {
    const auto now = std::chrono::steady_clock::now();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - lapStart_).count();
    lapStart_ = now;
    laps_ += "step " + std::string(step) + ": " + std::to_string(milliseconds) + " ms\n";
}
