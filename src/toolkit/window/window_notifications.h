#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "toolkit/layout/geometry.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

class CControlUI;

// A window's notifications from its controls: a synchronous one goes at once to the sending
// control's hook and then to every receiver in order; an asynchronous one is queued and
// delivered from the message loop, through a message posted to the window.
class WindowNotifications {
public:
    // Posted to the window to deliver the notifications queued for later.
    static constexpr UINT kDeliverQueuedMessage = WM_APP + 0x2F1;

    void BindWindow(HWND window) { window_ = window; }

    void Send(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam, bool async, Point mouse);
    void DeliverQueued();
    // A control that goes has its queued notifications dropped with it.
    void Forget(const CControlUI* control);

    // False when `notifier` is null or already there.
    bool AddNotifier(INotifyUI* notifier);
    // False when `notifier` is not there.
    bool RemoveNotifier(INotifyUI* notifier);

private:
    void Deliver(TNotifyUI& msg);

    HWND window_ = nullptr;
    std::vector<INotifyUI*> notifiers_;
    std::deque<TNotifyUI> queued_;
};

}  // namespace SkinUI
