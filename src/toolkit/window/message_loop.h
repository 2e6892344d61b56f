#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/window/ui_types.h"

namespace SkinUI {

// The filters that see one window's messages, and those of its child windows, before the
// message loop translates and dispatches them. Bound to its window, it is found by the loop.
class MessageFilters {
public:
    MessageFilters() = default;
    ~MessageFilters();
    MessageFilters(const MessageFilters&) = delete;
    MessageFilters& operator=(const MessageFilters&) = delete;

    void BindWindow(HWND window);
    HWND Window() const { return window_; }
    // False when `filter` is null or already there.
    bool Add(IMessageFilterUI* filter);
    // False when `filter` is not there.
    bool Remove(IMessageFilterUI* filter);
    // True when a filter consumed `msg`.
    bool Run(const MSG& msg) const;

private:
    HWND window_ = nullptr;
    std::vector<IMessageFilterUI*> filters_;
};

// One message through the filters of its window and its parents; true when one consumed it.
bool RunMessageFilters(const MSG& msg);

// The message loop of the UI thread; returns the code of WM_QUIT.
int RunMessageLoop();

}  // namespace SkinUI
