#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Times the install sequence step by step, as "step <name>: <milliseconds> ms" lines. Each line
// goes to the install log as its step ends; when the sequence ends, all of them are written to
// standard output, the installer's diagnostic channel, where the benchmark reads them to show
// where an install spends its time. Nothing goes to standard output while the steps run, so the
// timing never waits on whoever reads it.
class StepClock {
public:
    // The first line, "start-up", is the time from the process's creation to this clock's.
    StepClock();
    ~StepClock();
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

    // Ends the step under way, under `step`'s name, and starts the next one.
    void Lap(std::string_view step);

private:
    void Record(std::string_view step, long long milliseconds);

    std::chrono::steady_clock::time_point lapStart_;
    std::string laps_;
};
