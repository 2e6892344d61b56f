#pragma once

#include <memory>
#include <string_view>

namespace SkinUI {

class CControlUI;

// The toolkit's own controls by markup element name ("Button" makes a CButtonUI); null for
// names it does not know.
std::unique_ptr<CControlUI> CreateControl(std::wstring_view elementName);

}  // namespace SkinUI
