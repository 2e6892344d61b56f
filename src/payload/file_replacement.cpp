#include "payload/file_replacement.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdio>

#include "payload/move_aside_names.h"

namespace {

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
