#include "payload/file_replacement.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>

#include "payload/move_aside_names.h"
#include "system/known_folders.h"

namespace {

constexpr int kTempAttempts = 11;     // ".remove", then 1 to 10
constexpr int kInPlaceAttempts = 12;  // ".remove", then 1 to 11

bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

void DeleteAtRestart(const std::wstring& path) {
    MoveFileExW(path.c_str(), nullptr, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT);
}

// The first ".remove" name that is free or can be made free; empty when every one is held.
// A name left by an earlier run that can now be deleted is reused before a higher number.
std::wstring FreeMoveAsideName(const std::wstring& base, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::wstring candidate = MoveAsideName(base, attempt);
        if (!Exists(candidate) || DeleteFileW(candidate.c_str())) return candidate;
    }
    return {};
}

}  // namespace

int DeleteOrMoveAside(const std::wstring& path) {
    if (!DeleteFileW(path.c_str())) MoveAsideToTemp(path);
    return 1;
}

void MoveAsideToTemp(const std::wstring& path) {
    if (!Exists(path) || DeleteFileW(path.c_str())) return;
    const std::wstring tempFolder = GetTempDirectory();
    const std::wstring targetFolder(IsOnSameDrive(path, tempFolder) ? std::wstring_view(tempFolder) : FolderOf(path));
    const std::wstring candidate = FreeMoveAsideName(targetFolder + std::wstring(FileNameOf(path)), kTempAttempts);
    if (candidate.empty()) return;
    _wrename(path.c_str(), candidate.c_str());
    if (Exists(candidate)) DeleteAtRestart(candidate);
    if (Exists(path)) DeleteAtRestart(path);
}

bool DeleteOrRenameAside(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return true;
    RenameAsideInPlace(path);
    return false;
}

void RenameAsideInPlace(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return;
    if (path.find(L".remove") != std::wstring::npos) {
        DeleteAtRestart(path);
        return;
    }
    const std::wstring candidate = FreeMoveAsideName(path, kInPlaceAttempts);
    if (candidate.empty()) return;
    if (_wrename(path.c_str(), candidate.c_str()) == 0) DeleteAtRestart(candidate);
}
