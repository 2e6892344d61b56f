#include "params/install_folder_rules.h"

#include <algorithm>

#include "base/path_join.h"
#include "params/product.h"

namespace {

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// File names compare without regard to ASCII case, as the file system does for these folders.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// True when `path` is `folder` or lies below it.
bool IsAtOrBelow(std::wstring_view path, std::wstring_view folder) {
    if (folder.empty() || path.size() < folder.size() || !SameName(path.substr(0, folder.size()), folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == L'\\';
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The length of the root: "C:\" (3) or "\\server\share" (up to the share's end); 0 when the path
// starts from neither, which makes it relative (or root-relative, which is as unsafe).
std::size_t RootLength(std::wstring_view path) {
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') return 3;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        const std::size_t serverEnd = path.find(L'\\', 2);
        if (serverEnd == std::wstring_view::npos || serverEnd == 2) return 0;
        const std::size_t shareEnd = path.find(L'\\', serverEnd + 1);
        if (shareEnd == serverEnd + 1) return 0;
        return shareEnd == std::wstring_view::npos ? path.size() : shareEnd;
    }
    return 0;
}

std::wstring_view TrimSeparatorsAndSpaces(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\\')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::wstring NormalizeTypedFolder(std::wstring_view typed) {
    std::wstring path(typed);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    std::wstring_view view = path;
    while (!view.empty() && (view.front() == L' ' || view.front() == L'\t')) view.remove_prefix(1);
    if (view.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + std::wstring(TrimSeparatorsAndSpaces(view.substr(8)));
    if (view.starts_with(L"\\\\?\\")) view.remove_prefix(4);
    std::wstring normal(TrimSeparatorsAndSpaces(view));
    // A drive's root keeps its separator: "C:" alone means that drive's current folder instead.
    if (normal.size() == 2 && IsDriveLetter(normal[0]) && normal[1] == L':' && view.size() > 2 && view[2] == L'\\') {
        normal += L'\\';
    }
    return normal;
}

InstallFolderVerdict CheckInstallFolder(std::wstring_view folder, const SystemFolders& system) {
    const std::wstring path = NormalizeTypedFolder(folder);
    const std::size_t root = RootLength(path);
    if (root == 0) return InstallFolderVerdict::Relative;
    if (path.size() <= root) return InstallFolderVerdict::DriveRoot;
    const auto same = [&path](const std::wstring& systemFolder) {
        const std::wstring normal = NormalizeTypedFolder(systemFolder);
        return !normal.empty() && SameName(path, normal);
    };
    if (IsAtOrBelow(path, NormalizeTypedFolder(system.windows)) || same(system.programFiles) ||
        same(system.programFilesX86) || same(system.programData)) {
        return InstallFolderVerdict::SystemFolder;
    }
    const std::wstring users = NormalizeTypedFolder(system.users);
    if (same(system.users) ||
        (IsAtOrBelow(path, users) && path.find(L'\\', users.size() + 1) == std::wstring::npos)) {
        return InstallFolderVerdict::ProfileFolder;
    }
    return InstallFolderVerdict::Accepted;
}

std::wstring PickedInstallFolder(const std::wstring& picked) {
    std::wstring_view folder = picked;
    while (folder.size() > 3 && folder.back() == L'\\') folder.remove_suffix(1);
    const std::size_t lastSeparator = folder.find_last_of(L'\\');
    const std::wstring_view last = lastSeparator == std::wstring_view::npos ? folder : folder.substr(lastSeparator + 1);
    if (SameName(last, product::kFolderName)) return std::wstring(folder);
    return JoinPath(std::wstring(folder), std::wstring(product::kFolderName));
}
