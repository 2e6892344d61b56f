#pragma once

#include <cstdint>
#include <string_view>

// One step of the install in the log: when it ends, a line with its name and how long it took.
// Costs one clock read at each end and one log line.
class LoggedStep {
public:
    explicit LoggedStep(std::wstring_view name);
    ~LoggedStep();
    LoggedStep(const LoggedStep&) = delete;
    LoggedStep& operator=(const LoggedStep&) = delete;

private:
    std::wstring_view name_;
    std::uint64_t startMs_;
};
