#pragma once

#include <optional>
#include <utility>

#include "engine/install_failure.h"

// What an install step, or the start of an install, gives back: nothing when it went through,
// else the failure that stopped it.
class [[nodiscard]] InstallResult {
public:
    InstallResult() = default;
    InstallResult(InstallFailure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    // Only for a result that is not ok.
    const InstallFailure& failure() const { return *failure_; }

private:
    std::optional<InstallFailure> failure_;
};
