/*
 * Decides from an install record and the product's scope what a removal will touch, before
 * anything changes. Each recorded item is checked against the scope. An item that passes goes into
 * the plan's lists, and one that fails adds a "what: why" line to refusals. Files and links drop
 * duplicates by SamePath. Keys are reversed so that children come before their parents, and values
 * inside a key that is deleted whole are dropped. Tidy folders are listed so that each is emptied
 * before the folder holding it.
 */
#include "uninstall/removal_plan.h"

#include <algorithm>
#include <optional>

#include "base/path.h"
#include "payload/item_path.h"

namespace {

// Used only for the text of refusals. Any hive other than CurrentUser is shown as the local
// machine.
std::wstring HiveName(RecordedHive hive) {
    return hive == RecordedHive::CurrentUser ? L"HKEY_CURRENT_USER\\" : L"HKEY_LOCAL_MACHINE\\";
}

bool Contains(const std::vector<std::wstring>& paths, const std::wstring& path) {
    return std::any_of(paths.begin(), paths.end(), [&path](const std::wstring& known) { return SamePath(known, path); });
}

// The key holds `key` or is it: deleting it whole takes `key` along.
bool CoveredByKey(const std::vector<RecordedKey>& keys, RecordedHive hive, const std::wstring& key) {
    return std::any_of(keys.begin(), keys.end(), [hive, &key](const RecordedKey& deleted) {
        // The backslash check keeps "Soft\App" from covering "Soft\Apple", while it still covers
        // "Soft\App\Sub".
        return deleted.hive == hive &&
               (SamePath(deleted.path, key) || (key.size() > deleted.path.size() && key[deleted.path.size()] == L'\\' &&
                                                SamePath(deleted.path, key.substr(0, deleted.path.size()))));
    });
}

}  // namespace

RemovalPlan PlanRemoval(const InstallRecord& record, const ProductScope& scope, bool deleteUserData) {
    RemovalPlan plan;
    const auto refuse = [&plan](const std::wstring& what, const wchar_t* why) { plan.refusals.push_back(what + L": " + why); };

    for (const RecordedFile& file : record.files) {
        const std::optional<std::wstring> safe = TryMakeSafeItemPath(file.path);
        // A path that TryMakeSafeItemPath would rewrite is refused, not quietly replaced by its
        // rewritten form.
        if (!safe || *safe != file.path) {
            refuse(file.path, L"not a path below the install folder");
        } else if (!Contains(plan.files, *safe)) {
            plan.files.push_back(*safe);
        }
    }
    if (!record.versionFile.empty()) {
        // The version file is recorded as an absolute path. It joins the other files as a path
        // relative to the install folder.
        const std::optional<std::wstring> relative = RelativeBelow(scope.installFolder, record.versionFile);
        if (!relative) {
            refuse(record.versionFile, L"the version file is not in the install folder");
        } else if (!Contains(plan.files, *relative)) {
            plan.files.push_back(*relative);
        }
    }
    for (const RecordedComServer& server : record.comServers) {
        const std::optional<std::wstring> safe = TryMakeSafeItemPath(server.path);
        if (safe && *safe == server.path) {
            plan.comServers.push_back(server);
        } else {
            refuse(server.path, L"a COM server not below the install folder");
        }
    }
    for (const std::wstring& link : record.links) {
        if (!IsProductLink(scope, link)) {
            refuse(link, L"not one of the product's links");
        } else if (!Contains(plan.links, link)) {
            plan.links.push_back(link);
        }
    }

    if (!record.userDataFile.empty()) {
        if (!IsUserDataFile(scope, record.userDataFile)) {
            refuse(record.userDataFile, L"not a user's data file of the product");
        } else if (deleteUserData) {
            plan.userData = ParentOf(record.userDataFile);
            plan.userDataIsFolder = true;
        } else {
            plan.userData = record.userDataFile;
        }
    }

    for (const RecordedKey& key : record.keys) {
        if (IsProductOwnedKey(key.hive, key.path)) {
            plan.keys.push_back(key);
        } else {
            refuse(HiveName(key.hive) + key.path, L"not one of the product's keys");
        }
    }
    // Recorded parents first; a child goes before its parent.
    std::reverse(plan.keys.begin(), plan.keys.end());
    // A value whose key is deleted whole by the plan is dropped without a refusal, since deleting
    // the key removes it too.
    for (const RecordedValue& value : record.values) {
        const std::wstring what = HiveName(value.hive) + value.key + L"\\" + value.name;
        if (!IsProductOwnedKey(value.hive, value.key)) {
            refuse(what, L"not in one of the product's keys");
        } else if (!CoveredByKey(plan.keys, value.hive, value.key)) {
            plan.values.push_back(value);
        }
    }

    // Folders are recorded parents first, so the reverse empties each before its parent.
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        const std::optional<std::wstring> safe = TryMakeSafeItemPath(*folder);
        if (!safe || *safe != *folder) {
            refuse(*folder, L"not a folder below the install folder");
            continue;
        }
        plan.installMadeFolders.push_back(*safe);
        // A folder that passes is kept twice: relative in installMadeFolders and absolute in
        // tidyFolders.
        plan.tidyFolders.push_back(scope.installFolder + L"\\" + *safe);
    }
    // The install folder comes after its own subfolders, which the reversed loop has already
    // listed.
    plan.tidyFolders.push_back(scope.installFolder);
    for (const std::wstring& folder : record.linkFolders) {
        if (IsProductLinkFolder(scope, folder)) {
            // A trailing separator is cut so that every tidy folder is absolute with no trailing
            // backslash.
            plan.tidyFolders.push_back(std::wstring(folder.ends_with(L'\\') ? folder.substr(0, folder.size() - 1) : folder));
        } else {
            refuse(folder, L"not the product's link folder");
        }
    }
    // The data file's folder is tidied only when just the file is taken. A whole data folder is
    // moved itself and is not added here.
    if (!plan.userData.empty() && !plan.userDataIsFolder) plan.tidyFolders.push_back(ParentOf(plan.userData));
    return plan;
}
