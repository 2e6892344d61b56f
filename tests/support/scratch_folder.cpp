/*
 * Gives tests scratch folders on the system drive and small file helpers. ScratchFolder builds its
 * path from ScratchRoot, a name and the process id, empties and creates the folder on construction
 * and removes it with RemoveTree on destruction. The other functions read, write and test single
 * paths.
 */
#include "support/scratch_folder.h"

#include <windows.h>

#include "base/path_join.h"
#include "base/unique_resource.h"
#include "system/known_folders.h"

// The drive of the temporary folder: with it at C:\Users\a\AppData\Local\Temp the root is
// C:\quillo-scratch.
std::wstring ScratchRoot() { return GetTempDirectory().substr(0, 2) + L"\\quillo-scratch"; }

ScratchFolder::ScratchFolder(const std::wstring& name)
    : path_(JoinPath(ScratchRoot(), name + L"-" + std::to_wstring(GetCurrentProcessId()))) {
    // A folder left by an earlier process with the same id is removed before the folder is made
    // again.
    RemoveTree(path_);
    EnsureDirectory(path_);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void RemoveTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Attributes are cleared first so that read-only files and folders can still be deleted.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((path + L"\\*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            // Contents are removed depth-first, since RemoveDirectoryW only removes an empty
            // folder.
            if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
        } while (FindNextFileW(search.get(), &found));
    }
    RemoveDirectoryW(path.c_str());
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any existing file, so after a successful write the file holds exactly
    // bytes.
    const UniqueFileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    // Shares everything: programs under test may be appending to the file while a test polls it,
    // and a read that shut them out would make them lose what they write.
    const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    bytes.clear();
    // Read in 64 KiB chunks until a read returns no bytes, which is end of file.
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    return true;
}

std::string ReadOrEmpty(const std::wstring& path) {
    std::string bytes;
    // The result is ignored: when the file cannot be opened, bytes stay empty.
    ReadWholeFile(path, bytes);
    return bytes;
}

bool IsDirectoryPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFilePath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
