/*
 * Reads the program's path into a buffer that doubles until the path fits, and takes the folder
 * from it.
 */
#include "base/executable_path.h"

#include <windows.h>

#include <vector>

std::wstring GetExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A result equal to the buffer size means the name was cut, so the loop retries with twice
        // the room: 260, then 520.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

std::wstring GetExecutableFolder() {
    const std::wstring path = GetExecutablePath();
    const std::size_t lastSeparator = path.find_last_of(L"\\/");
    return lastSeparator == std::wstring::npos ? std::wstring() : path.substr(0, lastSeparator + 1);
}
