#pragma once

#include <optional>
#include <utility>

#include "payload/unpack_failure.h"

// What a step of a staged install gives back: nothing when it went through, else the first file
// or folder the install could not make, move or copy, with the system's error — an empty path
// when it stopped for another reason (a link was met, the journal could not be written).
class [[nodiscard]] StagingResult {
public:
    StagingResult() = default;
    explicit StagingResult(UnpackFailure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_.has_value(); }
    // Only for a result that is not ok.
    const UnpackFailure& failure() const { return *failure_; }

private:
    std::optional<UnpackFailure> failure_;
};
