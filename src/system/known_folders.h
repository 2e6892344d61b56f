#pragma once

#include <optional>
#include <string>
#include <vector>

// Folder lookups answer the empty string when the system cannot tell; the folders are never
// truncated (they are read with grow-and-retry where the system allows it).

// A shell folder named by its CSIDL, as the shell reports it (it is never created here); nothing
// when the system cannot tell.
std::optional<std::wstring> TryGetSpecialFolder(int csidl);

// The current user's local application data folder, created when it is missing.
std::wstring GetLocalAppDataPath();

// The temporary folder, with the trailing backslash the system gives it.
std::wstring GetTempDirectory();

// The system folder (System32, or SysWOW64 for this 32-bit program on 64-bit Windows), without a
// trailing backslash.
std::wstring GetSystemFolder();

// The root for the default install folder: the 32-bit Program Files folder, also under WOW64.
std::wstring GetProgramFilesPath();

// The 64-bit Program Files and Common Files folders, which a 32-bit process's shell folders do
// not name: from the environment ("ProgramW6432", "CommonProgramW6432") and from the registry's
// 64-bit view ("ProgramW6432Dir", "CommonW6432Dir"), every one found (the sources may differ).
// Empty on a 32-bit system.
std::vector<std::wstring> GetNativeProgramFolders();

// The folder that holds the users' profiles, as the system records it; nothing when it cannot tell.
std::optional<std::wstring> TryGetProfilesFolder();

// Every profile folder the system records for a user, and the current user's.
std::vector<std::wstring> GetProfileFolders();

// True when `path` is a directory on return, creating it and its missing parents as needed.
bool EnsureDirectory(const std::wstring& path);

// Makes one folder that is missing; true when it was made. `isTarget` says it is the folder asked
// for rather than a parent on the way.
using FolderMaker = bool (*)(const std::wstring& folder, bool isTarget);
// EnsureDirectory making each missing folder with `make`.
bool EnsureDirectory(const std::wstring& path, FolderMaker make);

// Creates every folder named by a prefix of `path` that ends just before a backslash. The text
// after the last backslash is not created; neither is the root of an extended-length path
// ("\\?\C:\", "\\?\UNC\server\share\"), so folders past MAX_PATH are made too. Returns false
// at the first folder that can neither be found nor created.
bool CreateDirectoriesOnPath(const std::wstring& path);
