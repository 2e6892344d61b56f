/*
 * Turns a Win32 error code into the system's message text, trimmed of the line break and full stop
 * it ends with.
 */
#include "system/system_error_text.h"

#include <windows.h>

#include "base/unique_resource.h"

std::wstring SystemErrorText(unsigned long error) {
    wchar_t* buffer = nullptr;
    // The system sizes the text itself, so no message is ever cut short.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Ownership is taken before the checks, so the system's buffer is freed on every return.
    const UniqueLocalMemory owner(buffer);
    if (length == 0 || buffer == nullptr) return {};
    std::wstring text(buffer, length);
    // Text ending in "specified." followed by a line break loses the line break and the full stop.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    return text;
}
