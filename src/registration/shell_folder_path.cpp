#include "registration/shell_folder_path.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

std::optional<std::wstring> TryGetSpecialFolder(int csidl) {
    // The shell writes at most MAX_PATH characters, its terminating null included.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    if (!SHGetSpecialFolderPathW(nullptr, buffer.data(), csidl, FALSE) || buffer[0] == L'\0') return std::nullopt;
    return std::wstring(buffer.data());
}
