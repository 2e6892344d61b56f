/*
 * Turns install folder text into verdicts. NormalizeTypedFolder brings each spelling to one form,
 * and CheckInstallFolderText refuses overlong, network and relative text. CheckInstallFolder
 * repeats that text check on the resolved path, then compares the path with the system's folders,
 * and only then looks at the link and foreign-files flags. The first failing rule picks the
 * verdict, so a system folder that is also a link is reported as SystemFolder.
 */
#include "params/install_folder_rules.h"

#include <algorithm>

#include "base/path.h"
#include "params/product.h"

namespace {

// The longest path the system accepts at all.
constexpr std::size_t kLongestPath = 32767;

// True when `path` is `folder` or an entry directly in it.
bool IsAtOrDirectlyIn(std::wstring_view path, std::wstring_view folder) {
    // Given IsAtOrBelow holds, the path is the folder itself or has no separator after the one
    // that follows the folder's name. With folder "C:\Users", "C:\Users\Ann" passes and
    // "C:\Users\Ann\Apps" does not.
    return IsAtOrBelow(path, folder) &&
           (path.size() == folder.size() || path.find(L'\\', folder.size() + 1) == std::wstring_view::npos);
}

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool StartsWithDrive(std::wstring_view path) {
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\';
}

bool IsNetworkPath(std::wstring_view path) { return path.starts_with(L"\\\\"); }

std::wstring_view TrimSeparatorsAndSpaces(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\\')) {
        text.remove_suffix(1);
    }
    return text;
}

// An empty system folder, one the system could not tell, matches nothing and so refuses nothing.
bool SameFolder(std::wstring_view path, const std::wstring& systemFolder) {
    const std::wstring normal = NormalizeTypedFolder(systemFolder);
    return !normal.empty() && SameTextIgnoringCase(path, normal);
}

}  // namespace

std::wstring NormalizeTypedFolder(std::wstring_view typed) {
    std::wstring path(typed);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    std::wstring_view view = path;
    while (!view.empty() && (view.front() == L' ' || view.front() == L'\t')) view.remove_prefix(1);
    // The "\\?\UNC\" prefix is eight characters long. The share keeps two leading backslashes so
    // that IsNetworkPath still catches it.
    if (view.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + std::wstring(TrimSeparatorsAndSpaces(view.substr(8)));
    // "\\?\" is dropped before anything, but "\\.\" only before a drive. Any other device path
    // that remains fails the text check later.
    if (view.starts_with(L"\\\\?\\") || (view.starts_with(L"\\\\.\\") && StartsWithDrive(view.substr(4)))) {
        view.remove_prefix(4);
    }
    std::wstring normal(TrimSeparatorsAndSpaces(view));
    // A drive's root keeps its separator: "C:" alone means that drive's current folder instead.
    if (normal.size() == 2 && IsDriveLetter(normal[0]) && normal[1] == L':' && view.size() > 2 && view[2] == L'\\') {
        normal += L'\\';
    }
    return normal;
}

InstallFolderVerdict CheckInstallFolderText(std::wstring_view typed) {
    // Measured on the text as given, before normalizing can shorten it.
    if (typed.size() >= kLongestPath) return InstallFolderVerdict::TooLong;
    const std::wstring path = NormalizeTypedFolder(typed);
    if (IsNetworkPath(path)) return InstallFolderVerdict::NetworkPath;
    // Root-relative ("\Apps") and drive-relative ("C:Apps") paths depend on the current folder.
    if (!StartsWithDrive(path)) return InstallFolderVerdict::Relative;
    return InstallFolderVerdict::Accepted;
}

InstallFolderVerdict CheckInstallFolder(const InstallFolderOnDisk& folder, const SystemFolders& system) {
    // The resolved name is checked as text again, so a resolution that yields a network or
    // relative path is refused for that.
    const InstallFolderVerdict textVerdict = CheckInstallFolderText(folder.finalPath);
    if (textVerdict != InstallFolderVerdict::Accepted) return textVerdict;
    const std::wstring path = NormalizeTypedFolder(folder.finalPath);
    // After the text check the path starts with a drive such as "C:\", so three characters or
    // fewer is exactly a drive root.
    if (path.size() <= 3) return InstallFolderVerdict::DriveRoot;
    // The Windows folder is refused with everything below it, but each program folder only itself:
    // "C:\Program Files\App" passes this rule.
    if (IsAtOrBelow(path, NormalizeTypedFolder(system.windows)) ||
        std::ranges::any_of(system.programFolders, [&path](const std::wstring& f) { return SameFolder(path, f); })) {
        return InstallFolderVerdict::SystemFolder;
    }
    // The profiles' folder and each folder directly in it are refused. Deeper folders are refused
    // only when they lie in a listed profile.
    if (IsAtOrDirectlyIn(path, NormalizeTypedFolder(system.users)) ||
        std::ranges::any_of(system.profiles,
                            [&path](const std::wstring& f) { return IsAtOrBelow(path, NormalizeTypedFolder(f)); })) {
        return InstallFolderVerdict::ProfileFolder;
    }
    if (folder.isLink) return InstallFolderVerdict::Link;
    if (folder.holdsOtherFiles) return InstallFolderVerdict::ForeignFiles;
    return InstallFolderVerdict::Accepted;
}

std::wstring_view InstallFolderRefusalReason(InstallFolderVerdict verdict) {
    switch (verdict) {
        case InstallFolderVerdict::Accepted:
            return L"accepted";
        case InstallFolderVerdict::Relative:
            return L"it is not a full path from a drive";
        case InstallFolderVerdict::DriveRoot:
            return L"it is the root of a drive";
        case InstallFolderVerdict::SystemFolder:
            return L"it is a system folder (the Windows folder or inside it, Program Files, Common Files or "
                   L"ProgramData)";
        case InstallFolderVerdict::ProfileFolder:
            return L"it is the Users folder or a user's profile folder, or lies in one";
        case InstallFolderVerdict::NetworkPath:
            return L"it is on the network";
        case InstallFolderVerdict::Link:
            return L"it is a link (junction, symbolic link or mount point)";
        case InstallFolderVerdict::ForeignFiles:
            return L"it holds other files, and no earlier install of the product recorded it as its folder";
        case InstallFolderVerdict::Unresolvable:
            return L"the system cannot tell where its path leads";
        case InstallFolderVerdict::TooLong:
            return L"its path is longer than the system accepts";
    }
    // Reached only for a value outside the enumeration, such as an integer cast to the type.
    return L"it is not a valid install folder";
}

std::wstring PickedInstallFolder(const std::wstring& picked) {
    std::wstring_view folder = picked;
    while (folder.size() > 3 && folder.back() == L'\\') folder.remove_suffix(1);
    if (SameTextIgnoringCase(NameOf(folder), product::kFolderName)) return std::wstring(folder);
    return JoinPath(std::wstring(folder), std::wstring(product::kFolderName));
}
