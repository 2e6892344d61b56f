#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Times the install sequence step by step. When it ends, it writes each step's time to standard
// output, the installer's diagnostic channel, as "step <name>: <milliseconds> ms"; the benchmark
// reads these lines to show where an install spends its time. Nothing is written while the steps
// run, so the timing never waits on whoever reads the output.
class StepClock {
public:
    StepClock() : lapStart_(std::chrono::steady_clock::now()) {}
    ~StepClock();
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

    // Ends the step under way, under `step`'s name, and starts the next one.
    void Lap(std::string_view step);

private:
    std::chrono::steady_clock::time_point lapStart_;
    std::string laps_;
};
