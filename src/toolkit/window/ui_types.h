#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace SkinUI {

class CControlUI;

// One notification from a control to its window: what happened ("click", "selectchanged",
// "tabselect", "textchanged", ...), to which control, and when.
struct TNotifyUI {
    std::wstring type;
    std::wstring virtualWindow;
    CControlUI* sender = nullptr;
    DWORD timestamp = 0;
    POINT mouse{};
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
    virtual std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view className) = 0;
};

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
    EventType type = EventType::MouseMove;
    CControlUI* sender = nullptr;
    POINT mouse{};
    wchar_t key = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

}  // namespace SkinUI
