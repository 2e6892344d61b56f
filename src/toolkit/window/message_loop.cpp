#include "toolkit/window/message_loop.h"

#include <algorithm>
#include <exception>

#include "toolkit/window/message_failure.h"

namespace SkinUI {
namespace {

// Every filter list bound to a window, so the loop finds a message's filters by its window.
std::vector<const MessageFilters*>& BoundFilters() {
    static std::vector<const MessageFilters*> bound;
    return bound;
}

const MessageFilters* FiltersOf(HWND window) {
    for (const MessageFilters* filters : BoundFilters()) {
        if (filters->Window() == window) return filters;
    }
    return nullptr;
}

}  // namespace

MessageFilters::~MessageFilters() { std::erase(BoundFilters(), this); }

void MessageFilters::BindWindow(HWND window) {
    window_ = window;
    auto& bound = BoundFilters();
    if (window != nullptr && std::find(bound.begin(), bound.end(), this) == bound.end()) bound.push_back(this);
}

bool MessageFilters::Add(IMessageFilterUI* filter) {
    if (filter == nullptr || std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) return false;
    filters_.push_back(filter);
    return true;
}

bool MessageFilters::Remove(IMessageFilterUI* filter) {
    const auto found = std::find(filters_.begin(), filters_.end(), filter);
    if (found == filters_.end()) return false;
    filters_.erase(found);
    return true;
}

bool MessageFilters::Run(const MSG& msg) const {
    // A filter may add or remove filters while it runs, so the list is walked as it was.
    for (IMessageFilterUI* filter : std::vector<IMessageFilterUI*>(filters_)) {
        bool handled = false;
        filter->FilterMessage(msg.message, msg.wParam, msg.lParam, handled);
        if (handled) return true;
    }
    return false;
}

bool RunMessageFilters(const MSG& msg) {
    for (HWND window = msg.hwnd; window != nullptr; window = GetParent(window)) {
        const MessageFilters* filters = FiltersOf(window);
        if (filters != nullptr && filters->Run(msg)) return true;
    }
    return false;
}

int RunMessageLoop() {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The filters run here, outside any window procedure, so their failures are caught here;
        // the window procedures catch their own (an exception cannot cross the system's frames).
        try {
            if (RunMessageFilters(msg)) continue;
        } catch (const std::exception& failure) {
            LogMessageFailure(msg.message, failure.what());
            continue;
        } catch (...) {
            LogMessageFailure(msg.message, nullptr);
            continue;
        }
        ::TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace SkinUI
