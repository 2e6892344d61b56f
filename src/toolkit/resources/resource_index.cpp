/*
 * Builds the maps from id to path for images and layouts by walking a loaded markup tree. AddFrom
 * may be called for several readers, adding to the same maps until Clear empties both.
 */
#include "toolkit/resources/resource_index.h"

#include "toolkit/attributes/attribute_values.h"

namespace SkinUI {

void ResourceIndex::AddFrom(const MarkupReader& reader) {
    if (reader.IsLoaded()) Visit(reader.Root());
}

void ResourceIndex::Clear() {
    images_.clear();
    layouts_.clear();
}

void ResourceIndex::Visit(const MarkupNode& first) {
    // Siblings are walked in a loop and children by recursion, so only nesting depth uses the
    // stack.
    for (MarkupNode node = first; node.IsValid(); node = node.NextSibling()) {
        // An element with children is only descended into and is never indexed itself, even when
        // it is named Image or Xml.
        if (node.HasChildren()) {
            Visit(node.FirstChild());
            continue;
        }
        const bool isImage = EqualsNoCase(node.Name(), L"Image");
        if (!isImage && !EqualsNoCase(node.Name(), L"Xml")) continue;
        const std::optional<std::wstring> id = node.Attribute(L"id");
        const std::optional<std::wstring> path = node.Attribute(L"path");
        // Entries without an id or a path are skipped. try_emplace leaves an existing id
        // untouched, so the first path wins, across earlier AddFrom calls too.
        if (!id || !path) continue;
        (isImage ? images_ : layouts_).try_emplace(*id, *path);
    }
}

// std::less<> allows lookup by wstring_view without building a string; the path found is returned
// as a copy.
std::optional<std::wstring> ResourceIndex::FindImagePath(std::wstring_view id) const {
    const auto found = images_.find(id);
    if (found == images_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::wstring> ResourceIndex::FindLayoutPath(std::wstring_view id) const {
    const auto found = layouts_.find(id);
    if (found == layouts_.end()) return std::nullopt;
    return found->second;
}

}  // namespace SkinUI
