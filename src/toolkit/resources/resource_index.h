#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/markup/markup_reader.h"

namespace SkinUI {

// The skin's index ("res.xml"): image ids and layout ids mapped to their paths in the skin.
// Childless "Image" and "Xml" elements (any letter case) with "id" and "path" fill it, at any
// depth; an id keeps the first path it was given.
class ResourceIndex {
public:
    void AddFrom(const MarkupReader& reader);
    void Clear();

    std::optional<std::wstring> FindImagePath(std::wstring_view id) const;
    std::optional<std::wstring> FindLayoutPath(std::wstring_view id) const;

private:
    void Visit(const MarkupNode& node);
    std::map<std::wstring, std::wstring, std::less<>> images_;
    std::map<std::wstring, std::wstring, std::less<>> layouts_;
};

}  // namespace SkinUI
