#pragma once

#include <string>
#include <string_view>
#include <vector>

// Which install folders are accepted. The install gives everyone full control of the install
// folder's tree, so a folder that is a whole drive, a system tree, a link or someone else's files
// is refused before anything is touched. Plain text work: the folder and the system's folders
// are passed in as the file system names them (resolved through handles by the caller), so no
// spelling of a path ("..", short names, case, "\\?\") can differ from what is compared.

// The folders an install folder is checked against, each as the file system names it; any may be
// empty (or missing from a list) when the system cannot tell.
struct SystemFolders {
    std::wstring windows;  // refused with everything below it
    // Program Files and Common Files (32- and 64-bit), ProgramData: each refused itself.
    std::vector<std::wstring> programFolders;
    std::wstring users;  // the folder holding the profiles: refused itself and each folder in it
    std::vector<std::wstring> profiles;  // every user's profile folder, wherever it lies
};

// What the file system shows of a candidate install folder.
struct InstallFolderOnDisk {
    // The folder as the file system names it: its nearest existing ancestor resolved through a
    // handle, the rest appended as given; without the "\\?\" prefix.
    std::wstring finalPath;
    // The folder's own name is a link (junction, symbolic link, mount point).
    bool isLink = false;
    // The folder exists and holds entries, but is not the folder the installer's administrators-only
    // install record names.
    bool holdsOtherFiles = false;
};

// Why an install folder is refused. Values are appended, never renumbered.
enum class InstallFolderVerdict : int {
    Accepted = 0,
    Relative = 1,       // not a full path from a drive
    DriveRoot = 2,      // "C:\"
    SystemFolder = 3,   // the Windows folder or below, Program Files, Common Files, ProgramData themselves
    ProfileFolder = 4,  // the Users folder or a folder in it, or a user's profile folder or below
    NetworkPath = 5,    // a share, "\\localhost\C$" included, or a drive mapped to one
    Link = 6,           // the folder itself is a link
    ForeignFiles = 7,   // an existing folder holding files that no earlier install recorded as its folder
    Unresolvable = 8,   // the system cannot tell where the path leads
    TooLong = 9,        // longer than any path the system accepts
};

// The typed text as a folder path: surrounding spaces and trailing separators dropped, forward
// slashes turned into backslashes, an extended-length "\\?\" or device "\\.\" prefix before a
// drive removed ("\\?\UNC\server\share" becomes "\\server\share").
std::wstring NormalizeTypedFolder(std::wstring_view typed);

// The verdict on the text alone, before anything on disk is asked: relative, network and
// overlong paths are refused; Accepted means only that the path may be resolved.
InstallFolderVerdict CheckInstallFolderText(std::wstring_view typed);

// The verdict on a folder as the file system showed it.
InstallFolderVerdict CheckInstallFolder(const InstallFolderOnDisk& folder, const SystemFolders& system);

// Why a folder with this verdict is refused, in English on one line, for the log and the console.
std::wstring_view InstallFolderRefusalReason(InstallFolderVerdict verdict);

// The install folder for a folder picked in the browser: the product folder below it, unless the
// pick already is one.
std::wstring PickedInstallFolder(const std::wstring& picked);
