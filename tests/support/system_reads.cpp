/*
 * Reads pieces of system state for tests: INI values, shell folder paths and the pending file
 * rename list.
 */
#include "support/system_reads.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    // The call answers size - 1 when the value was cut to fit: grow until it is not.
    std::wstring value(256, L'\0');
    // For a 300-character value, the 256-character buffer answers 255, so it grows to 512, which
    // answers 300 and is cut to that.
    for (;;) {
        const DWORD got = GetPrivateProfileStringW(section, key, L"", value.data(), static_cast<DWORD>(value.size()),
                                                   file.c_str());
        if (got + 1 < value.size()) {
            value.resize(got);
            return value;
        }
        value.assign(value.size() * 2, L'\0');
    }
}

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH + 1] = {};
    // FALSE keeps a missing folder from being created; failure gives an empty path.
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
    return path;
}

std::wstring PendingFileRenames() {
    constexpr wchar_t kKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS) {
        return {};
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr,
                     value.data(), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    // Each null, separators and terminators alike, becomes a newline.
    std::replace(value.begin(), value.end(), L'\0', L'\n');
    return value;
}
