/*
 * Composes paths below the root and keeps HeldFolders' handles. HoldRoot must succeed first.
 * HoldEnclosing then walks a path's enclosing folders, outermost first, through Hold, which keys
 * each handle by its relative path in a map.
 */
#include "payload/held_folders.h"

#include <utility>

#include "system/link_safe_files.h"

std::wstring PathBelow(const std::wstring& folder, const std::wstring& relative) {
    return relative.empty() ? folder : folder + L"\\" + relative;
}

std::vector<std::wstring> EnclosingFolders(const std::wstring& relative) {
    std::vector<std::wstring> folders;
    for (std::size_t separator = relative.find(L'\\'); separator != std::wstring::npos;
         separator = relative.find(L'\\', separator + 1)) {
        folders.push_back(relative.substr(0, separator));
    }
    return folders;
}

bool HeldFolders::HoldRoot() {
    rootHeld_ = HoldRealFolder(root_);
    return rootHeld_.valid();
}

bool HeldFolders::Hold(const std::wstring& relative) {
    // A folder that is already held keeps its first handle, and nothing is opened again.
    if (held_.contains(relative)) return true;
    UniqueFileHandle folder = HoldRealFolder(PathBelow(root_, relative));
    if (!folder) return false;
    held_.emplace(relative, std::move(folder));
    return true;
}

bool HeldFolders::HoldEnclosing(const std::wstring& relative) {
    if (!rootHeld_) return false;
    for (const std::wstring& folder : EnclosingFolders(relative)) {
        // Stops at the first folder that cannot be held; the folders held before it stay held.
        if (!Hold(folder)) return false;
    }
    return true;
}
