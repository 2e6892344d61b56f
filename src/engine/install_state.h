#pragma once

#include <cstdint>

// States an install reports to its starter. Only a failure is reported as a state; success
// arrives as the completion report. Values are appended, never renumbered.
enum InstallEndState : std::int32_t {
    InstallFailed = 3,
    // The user cancelled the install; what it had done is undone.
    InstallCancelled = 4,
};
