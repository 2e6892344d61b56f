#pragma once

#include "frame/exit_code.h"

// `code` as GetExitCodeProcess gives it back, to compare with the exit code a test read.
constexpr unsigned long ExitValue(ExitCode code) { return static_cast<unsigned long>(code); }
