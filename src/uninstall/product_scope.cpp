/*
 * Decides, by text alone, whether a path or registry key read back from a record or journal
 * belongs to the product and so may be touched by a removal. Folder tests compare
 * case-insensitively against the places in a ProductScope and go through RelativeBelow.
 * RelativeBelow accepts only paths strictly below a folder whose remainder is already in an
 * archive item's safe form. Registry tests accept only the 32-bit machine view, at or below the
 * product key or its uninstall entry.
 */
#include "uninstall/product_scope.h"

#include <algorithm>

#include "base/path.h"
#include "params/product.h"
#include "payload/item_path.h"

namespace {

// `key` is `root` or lies below it.
bool KeyAtOrBelow(std::wstring_view key, std::wstring_view root) {
    // Trailing separators are stripped from the key only; the roots are built without one.
    // Example: with root Software\P, Software\P\Sub matches because the character at the root's
    // length is a backslash, while Software\Pq does not.
    key = WithoutTrailingSeparators(key);
    if (key.size() == root.size()) return SameTextIgnoringCase(key, root);
    return key.size() > root.size() && key[root.size()] == L'\\' && SameTextIgnoringCase(key.substr(0, root.size()), root);
}

std::wstring ProductKeyPath() { return L"Software\\" + std::wstring(product::kFolderName); }
std::wstring UninstallEntryPath() {
    return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::wstring(product::kDisplayName);
}

bool BelowAnyProfile(const ProductScope& scope, std::wstring_view path) {
    return std::any_of(scope.profileFolders.begin(), scope.profileFolders.end(),
                       [path](const std::wstring& profile) { return !profile.empty() && RelativeBelow(profile, path); });
}

// The last name of `path` and what lies before it.
std::pair<std::wstring_view, std::wstring_view> SplitLast(std::wstring_view path) {
    path = WithoutTrailingSeparators(path);
    const std::size_t separator = path.find_last_of(L'\\');
    if (separator == std::wstring_view::npos) return {std::wstring_view(), path};
    return {path.substr(0, separator), path.substr(separator + 1)};
}

}  // namespace

std::optional<std::wstring> RelativeBelow(std::wstring_view folder, std::wstring_view path) {
    folder = WithoutTrailingSeparators(folder);
    if (folder.empty() || path.size() <= folder.size() + 1 || path[folder.size()] != L'\\' ||
        !SameTextIgnoringCase(path.substr(0, folder.size()), folder)) {
        return std::nullopt;
    }
    const std::wstring_view relative = path.substr(folder.size() + 1);
    std::optional<std::wstring> safe = TryMakeSafeItemPath(relative);
    // The remainder must already be in safe form: a path the helper would rewrite is refused, not
    // rewritten, so the result is exactly the text that lay below the folder.
    if (!safe || *safe != relative) return std::nullopt;
    return safe;
}

bool IsProductLink(const ProductScope& scope, std::wstring_view path) {
    return std::any_of(scope.linkFiles.begin(), scope.linkFiles.end(),
                       [path](const std::wstring& link) { return SamePath(link, path); });
}

bool IsProductLinkFolder(const ProductScope& scope, std::wstring_view path) {
    // When the system gave no start-menu folder it stays empty and matches nothing.
    return !scope.startMenuFolder.empty() && SamePath(scope.startMenuFolder, path);
}

bool IsUserDataFolder(const ProductScope& scope, std::wstring_view path) {
    // The folder may lie at any depth below a profile, as long as its last name matches.
    return SameTextIgnoringCase(SplitLast(path).second, product::kUserFolderName) && BelowAnyProfile(scope, path);
}

bool IsUserDataFile(const ProductScope& scope, std::wstring_view path) {
    const auto [folder, name] = SplitLast(path);
    // The file's own folder must itself qualify as a user data folder.
    return SameTextIgnoringCase(name, product::kUserDataFileName) && IsUserDataFolder(scope, folder);
}

bool IsProductOwnedKey(RecordedHive hive, std::wstring_view key) {
    // Current-user keys are never the product's own here.
    return hive == RecordedHive::LocalMachine32 &&
           (KeyAtOrBelow(key, ProductKeyPath()) || KeyAtOrBelow(key, UninstallEntryPath()));
}

bool IsInProductKey(RecordedHive hive, std::wstring_view key) {
    return hive == RecordedHive::LocalMachine32 && KeyAtOrBelow(key, ProductKeyPath());
}

bool IsTidyableFolder(const ProductScope& scope, std::wstring_view folder) {
    // Only whether RelativeBelow found a relative path counts here; the relative text itself is
    // not used.
    return SamePath(scope.installFolder, folder) || RelativeBelow(scope.installFolder, folder) ||
           IsProductLinkFolder(scope, folder) || IsUserDataFolder(scope, folder);
}
