#pragma once

#include <windows.h>

namespace SkinUI {

// Writes "SkinUI: <what>" to the debugger's output. Never throws.
void LogToolkitFailure(const char* what) noexcept;

// Writes to the debugger's output that handling `message` failed with `what` (the exception's
// text, or null when it carried none). Never throws: it runs where an exception is being dropped.
void LogMessageFailure(UINT message, const char* what) noexcept;

// The result a window procedure returns for a message whose handling failed: creation fails,
// anything else counts as handled.
LRESULT FailedMessageResult(UINT message) noexcept;

}  // namespace SkinUI
