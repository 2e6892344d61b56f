#include "toolkit/window/message_failure.h"

#include <cstdio>

namespace SkinUI {

void LogToolkitFailure(const char* what) noexcept {
    OutputDebugStringA("SkinUI: ");
    OutputDebugStringA(what);
    OutputDebugStringA("\n");
}

void LogMessageFailure(UINT message, const char* what) noexcept {
    // A fixed line, not a growing string: the failure being logged may be a failed allocation.
    // A long exception text is cut short, which is acceptable for a diagnostic line.
    char line[256];
    std::snprintf(line, sizeof(line), "SkinUI: handling message 0x%04X failed: %s\n", message,
                  what != nullptr ? what : "unknown exception");
    OutputDebugStringA(line);
}

LRESULT FailedMessageResult(UINT message) noexcept {
    switch (message) {
        case WM_NCCREATE: return FALSE;
        case WM_CREATE: return -1;
        default: return 0;
    }
}

}  // namespace SkinUI
