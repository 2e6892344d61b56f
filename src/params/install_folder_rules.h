#pragma once

#include <string>
#include <string_view>

// Which install folders the wizard accepts. The install gives everyone full control of the install
// folder's tree, so a folder that is a whole drive or a system tree is refused before anything is
// touched. Plain text work: the system's folders are passed in.

// The folders a typed install folder is checked against, as the system names them; any may be
// empty when the system cannot tell.
struct SystemFolders {
    std::wstring windows;
    std::wstring programFiles;
    std::wstring programFilesX86;
    std::wstring programData;
    std::wstring users;  // the folder holding every user's profile folder
};

// Why an install folder is refused. Values are appended, never renumbered.
enum class InstallFolderVerdict : int {
    Accepted = 0,
    Relative = 1,       // not a full path from a drive or a share
    DriveRoot = 2,      // "C:\" or "\\server\share"
    SystemFolder = 3,   // the Windows folder or below, Program Files, ProgramData themselves
    ProfileFolder = 4,  // the Users folder or a user's profile folder itself
};

// The typed text as a folder path: surrounding spaces and trailing separators dropped, forward
// slashes turned into backslashes, an extended-length "\\?\" prefix removed.
std::wstring NormalizeTypedFolder(std::wstring_view typed);

// The verdict for `folder` (normalised as above first).
InstallFolderVerdict CheckInstallFolder(std::wstring_view folder, const SystemFolders& system);

// The install folder for a folder picked in the browser: the product folder below it, unless the
// pick already is one.
std::wstring PickedInstallFolder(const std::wstring& picked);
