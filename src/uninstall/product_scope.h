#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "payload/install_record.h"

// What of the machine a removal may touch: only what is the product's own. A record (or a journal)
// is read back from disk, so whatever it names is judged here before anything acts on it. Plain
// text work over paths the caller resolved.
struct ProductScope {
    std::wstring installFolder;             // absolute, without a trailing separator
    std::vector<std::wstring> linkFiles;    // every link and web link the product may have written
    std::wstring startMenuFolder;           // the product's start-menu folder, without a trailing separator
    std::vector<std::wstring> profileFolders;  // every user's profile folder
};

// `path` relative to `folder` when it lies strictly below it, in the safe form an archive item
// has; nothing otherwise (outside, the folder itself, or a path with "..", streams, devices).
std::optional<std::wstring> RelativeBelow(std::wstring_view folder, std::wstring_view path);

bool IsProductLink(const ProductScope& scope, std::wstring_view path);
bool IsProductLinkFolder(const ProductScope& scope, std::wstring_view path);

// The installing user's data file: "<profile>\...\ZEVudedEdudevUser\ZEVudedEdudevUser.ini" below
// a user's profile folder, and that folder.
bool IsUserDataFile(const ProductScope& scope, std::wstring_view path);
bool IsUserDataFolder(const ProductScope& scope, std::wstring_view path);

// A key among the product's own: the product key, the uninstall entry (the application-information
// key lies in the product key), or any key below them, in the 32-bit machine view.
bool IsProductOwnedKey(RecordedHive hive, std::wstring_view key);
// A key in the product key itself or below it: where the product keeps its values, so a value a
// user changed there is still the product's.
bool IsInProductKey(RecordedHive hive, std::wstring_view key);

// A folder a committed removal may remove when it is left empty: the install folder, a folder
// below it, the product's start-menu folder or a user data folder.
bool IsTidyableFolder(const ProductScope& scope, std::wstring_view folder);
