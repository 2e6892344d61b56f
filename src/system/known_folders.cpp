#include "system/known_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace {


bool IsRunningUnderWow64() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    BOOL wow64 = FALSE;
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    if (kernel == nullptr) return false;
    const auto isWow64Process =
        reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    if (isWow64Process != nullptr && !isWow64Process(GetCurrentProcess(), &wow64)) wow64 = FALSE;
    return wow64 != FALSE;
}

// Unlike the shell's PathFileExists, good for paths of any length.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The length of an extended-length path's root with its separator: "\\?\C:\" or
// "\\?\UNC\server\share\". Its prefixes name no folder that could be created. 0 for any other path.
std::size_t ExtendedRootLength(const std::wstring& path) {
    constexpr std::wstring_view kPrefix = L"\\\\?\\";
    constexpr std::wstring_view kUncPrefix = L"\\\\?\\UNC\\";
    if (!path.starts_with(kPrefix)) return 0;
    if (!path.starts_with(kUncPrefix)) {
        const std::size_t separator = path.find(L'\\', kPrefix.size());
        return separator == std::wstring::npos ? path.size() : separator + 1;
    }
    // The server and the share.
    std::size_t separator = path.find(L'\\', kUncPrefix.size());
    if (separator != std::wstring::npos) separator = path.find(L'\\', separator + 1);
    return separator == std::wstring::npos ? path.size() : separator + 1;
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<std::wstring> TryGetSpecialFolder(int csidl) {
    // The shell writes at most MAX_PATH characters, its terminating null included.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    if (!SHGetSpecialFolderPathW(nullptr, buffer.data(), csidl, FALSE) || buffer[0] == L'\0') return std::nullopt;
    return std::wstring(buffer.data());
}

std::wstring GetLocalAppDataPath() {
    // As SHGetSpecialFolderPathW, at most MAX_PATH characters.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer.data());
    std::wstring folder(buffer.data());
    EnsureDirectory(folder);
    return folder;
}

std::wstring GetTempDirectory() {
    std::vector<wchar_t> buffer(1024, L'\0');
    for (;;) {
        const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) return {};
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.assign(length + 1, L'\0');
    }
}

std::wstring GetSystemFolder() {
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    for (;;) {
        const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.assign(length, L'\0');
    }
}

std::wstring GetProgramFilesPath() {
    return TryGetSpecialFolder(IsRunningUnderWow64() ? CSIDL_PROGRAM_FILESX86 : CSIDL_PROGRAM_FILES)
        .value_or(std::wstring());
}

bool EnsureDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;

    const std::size_t lastSeparator = path.find_last_of(L"/\\");
    if (lastSeparator != std::wstring::npos && !EnsureDirectory(path.substr(0, lastSeparator))) return false;

    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    // Someone else (or a trailing separator naming the parent again) made it meanwhile.
    return GetLastError() == ERROR_ALREADY_EXISTS && IsDirectory(path);
}

bool CreateDirectoriesOnPath(const std::wstring& path) {
    for (std::size_t at = path.find(L'\\', ExtendedRootLength(path)); at != std::wstring::npos;
         at = path.find(L'\\', at + 1)) {
        const std::wstring prefix = path.substr(0, at);
        if (!Exists(prefix) && !CreateDirectoryW(prefix.c_str(), nullptr)) return false;
    }
    return true;
}
