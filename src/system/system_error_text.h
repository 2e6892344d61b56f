#pragma once

#include <string>

// The system's own text for a Win32 error code, in the system's language, without the line break
// it ends with; empty when the system has no text for the code.
std::wstring SystemErrorText(unsigned long error);
