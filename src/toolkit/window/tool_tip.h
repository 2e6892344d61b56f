#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"
#include "toolkit/layout/geometry.h"

namespace SkinUI {

// A window's one tooltip: the system's tooltip control, showing the text of the control under
// the mouse after the system's hover delay. Made the first time a control has a text to show.
class ToolTip {
public:
    explicit ToolTip(HWND owner) : owner_(owner) {}
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // The mouse is over `area` (window pixels), whose control shows `text`; an empty text shows none.
    void Follow(const Rect& area, const std::wstring& text);
    // The text the tooltip shows where the mouse is now; empty when none.
    const std::wstring& Text() const { return text_; }
    HWND Handle() const { return tip_.get(); }

private:
    bool MakeWindow();

    HWND owner_;
    UniqueWindow tip_;
    bool toolAdded_ = false;
    std::wstring text_;
};

}  // namespace SkinUI
