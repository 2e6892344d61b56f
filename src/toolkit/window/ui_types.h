#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

namespace SkinUI {

class CControlUI;

// One notification from a control to its window: what happened ("click", "selectchanged",
// "tabselect", "textchanged", ...), to which control, and when.
struct TNotifyUI {
    std::wstring sType;
    std::wstring sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Receives a window's notifications.
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees each message for its window before it is translated and dispatched; setting `handled`
// consumes it.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
};

// Makes the controls of element names the toolkit does not know; null for names it does not know either.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateCustomControl(std::wstring_view className) = 0;
};

// Lets a window translate the texts its layout gives its controls (none by default).
class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual std::wstring QueryControlText(const std::wstring& text, const std::wstring& type) = 0;
};

// Routes notifications addressed to a virtual window (TNotifyUI::sVirtualWnd) to the pump
// registered under that name.
class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
    bool AddVirtualWnd(const std::wstring& name, CNotifyPump* pump) { return pumps_.try_emplace(name, pump).second; }
    bool RemoveVirtualWnd(const std::wstring& name) { return pumps_.erase(name) > 0; }
    // True when a virtual window's pump took the notification.
    bool NotifyPump(TNotifyUI& msg);

protected:
    // What a pump does with a notification for it; nothing by default.
    virtual void HandleVirtualNotify(TNotifyUI&) {}

private:
    std::map<std::wstring, CNotifyPump*> pumps_;
};

inline bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (msg.sVirtualWnd.empty()) return false;
    const auto found = pumps_.find(msg.sVirtualWnd);
    if (found == pumps_.end() || found->second == nullptr) return false;
    found->second->HandleVirtualNotify(msg);
    return true;
}

// What a control is told by its window: mouse, keys, focus, timers.
enum class EventType {
    MouseEnter,
    MouseLeave,
    MouseMove,
    ButtonDown,
    DoubleClick,
    ButtonUp,
    ContextMenu,
    KeyDown,
    Char,
    SetFocus,
    KillFocus,
    SetCursor,
    Timer,
};

struct TEventUI {
    EventType Type = EventType::MouseMove;
    CControlUI* pSender = nullptr;
    POINT ptMouse{};
    wchar_t chKey = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

}  // namespace SkinUI
