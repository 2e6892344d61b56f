/*
 * Finds the system's well-known folders (temporary, system, program files, profiles, local app
 * data) through environment values, shell calls and the registry, and makes any missing folders
 * along a path. Where a buffer may be too short, it is grown to the size the system reports and
 * the call is repeated. Program-folder lookups depend on whether the process runs under WOW64.
 * EnsureDirectory climbs to the nearest existing folder, then makes each missing folder on the way
 * back down, using a maker the caller may supply.
 */
#include "system/known_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "system/long_path.h"
#include "system/registry_text.h"

namespace {

constexpr const wchar_t* kCurrentVersionKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const wchar_t* kProfileListKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// A length below the buffer size means the value fit, and that length excludes the null; otherwise
// it is the size needed, so the buffer grows to it and the call repeats. For a 300-character value
// and a 260-character buffer, the call returns 301, then 300. A zero length gives nullopt.
std::optional<std::wstring> TryGetEnvironmentValue(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return std::nullopt;
        if (length < value.size()) return value.substr(0, length);
        value.assign(length, L'\0');
    }
}

// An empty text counts as not found.
void AddIfFound(std::vector<std::wstring>& folders, const std::optional<std::wstring>& folder) {
    if (folder && !folder->empty()) folders.push_back(*folder);
}

// IsWow64Process is looked up at run time; a missing function or a failing call counts as not
// WOW64.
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

// Only the directory attribute is checked, so a link to a folder counts as a folder.
bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<std::wstring> TryGetSpecialFolder(int csidl) {
    // The shell writes at most MAX_PATH characters, its terminating null included.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    // FALSE asks the shell not to create the folder; a failed call or an empty result gives
    // nullopt.
    if (!SHGetSpecialFolderPathW(nullptr, buffer.data(), csidl, FALSE) || buffer[0] == L'\0') return std::nullopt;
    return std::wstring(buffer.data());
}

std::wstring GetLocalAppDataPath() {
    // As SHGetSpecialFolderPathW, at most MAX_PATH characters.
    std::vector<wchar_t> buffer(MAX_PATH + 1, L'\0');
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer.data());
    std::wstring folder(buffer.data());
    // The folder is returned whether or not making it succeeded.
    EnsureDirectory(folder);
    return folder;
}

std::wstring GetTempDirectory() {
    std::vector<wchar_t> buffer(1024, L'\0');
    for (;;) {
        // As with environment values: a length below the size means the path fit; otherwise room
        // for that length plus one is made and the call repeats.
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
        // A too-short buffer gets back the size needed, null included, so the buffer is set to
        // exactly that.
        buffer.assign(length, L'\0');
    }
}

std::wstring GetProgramFilesPath() {
    // A WOW64 process gets the x86 Program Files folder.
    return TryGetSpecialFolder(IsRunningUnderWow64() ? CSIDL_PROGRAM_FILESX86 : CSIDL_PROGRAM_FILES)
        .value_or(std::wstring());
}

std::vector<std::wstring> GetNativeProgramFolders() {
    std::vector<std::wstring> folders;
    AddIfFound(folders, TryGetEnvironmentValue(L"ProgramW6432"));
    AddIfFound(folders, TryGetEnvironmentValue(L"CommonProgramW6432"));
    // The environment is read in every case; the registry's 64-bit view only under WOW64, so a
    // folder may appear twice.
    if (!IsRunningUnderWow64()) return folders;
    AddIfFound(folders, TryReadRegistryText(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"ProgramW6432Dir", KEY_WOW64_64KEY));
    AddIfFound(folders, TryReadRegistryText(HKEY_LOCAL_MACHINE, kCurrentVersionKey, L"CommonW6432Dir", KEY_WOW64_64KEY));
    return folders;
}

std::optional<std::wstring> TryGetProfilesFolder() {
    return TryReadRegistryText(HKEY_LOCAL_MACHINE, kProfileListKey, L"ProfilesDirectory", 0);
}

std::vector<std::wstring> GetProfileFolders() {
    std::vector<std::wstring> folders;
    // Each ProfileList subkey is one account; the current user's profile is added last and may
    // repeat one already listed.
    for (const std::wstring& account : RegistrySubkeyNames(HKEY_LOCAL_MACHINE, kProfileListKey, 0)) {
        AddIfFound(folders, TryReadRegistryText(HKEY_LOCAL_MACHINE, std::wstring(kProfileListKey) + L"\\" + account,
                                                L"ProfileImagePath", 0));
    }
    AddIfFound(folders, TryGetSpecialFolder(CSIDL_PROFILE));
    return folders;
}

bool EnsureDirectory(const std::wstring& path) {
    return EnsureDirectory(path,
                           [](const std::wstring& folder, bool) { return CreateDirectoryW(folder.c_str(), nullptr) != FALSE; });
}

bool EnsureDirectory(const std::wstring& path, FolderMaker make) {
    if (IsDirectory(path)) return true;
    // Up from the path to the nearest folder that exists (or to the root, which is never made),
    // then down again making each missing folder: no recursion, however deep the path.
    const std::size_t root = ExtendedRootLength(path);
    // Ends of missing prefixes, the whole path first. For "C:\a\b\c" with only "C:\a" there: ends
    // 8 and 6, stopping at 4; made in reverse, "C:\a\b" then "C:\a\b\c".
    std::vector<std::size_t> missingEnds{path.size()};
    for (std::size_t end = path.size(); end > 0;) {
        const std::size_t separator = path.find_last_of(L"/\\", end - 1);
        // No separator is left, or it lies within the root, which is never made.
        if (separator == std::wstring::npos || separator < root) break;
        // A path from the root of no named drive (\folder), with nothing of it there: the
        // empty name before it is no folder that could be made.
        if (separator == 0) return false;
        if (IsDirectory(path.substr(0, separator))) break;
        missingEnds.push_back(separator);
        end = separator;
    }
    for (auto end = missingEnds.rbegin(); end != missingEnds.rend(); ++end) {
        const std::wstring folder = path.substr(0, *end);
        // The second argument is true only for the full path itself.
        if (make(folder, *end == path.size())) continue;
        // Someone else (or a trailing separator naming the parent again) made it meanwhile.
        if (GetLastError() != ERROR_ALREADY_EXISTS || !IsDirectory(folder)) return false;
    }
    return true;
}

bool CreateDirectoriesOnPath(const std::wstring& path) {
    // Only a backslash counts here; a path with no separator past its root has no folder to make
    // and counts as done.
    const std::size_t lastSeparator = path.find_last_of(L'\\');
    if (lastSeparator == std::wstring::npos || lastSeparator < ExtendedRootLength(path)) return true;
    return EnsureDirectory(path.substr(0, lastSeparator));
}
