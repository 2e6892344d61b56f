/*
 * Builds a notification record and either delivers it at once or queues it until the window
 * receives kDeliverQueuedMessage and calls DeliverQueued. Delivery gives the sender's own OnNotify
 * hook the record first, then each registered receiver in the order it was added. Receivers are
 * held by raw pointer and registered at most once. Forget drops the queued records of a control
 * that is going, so none of them reaches it later.
 */
#include "toolkit/window/window_notifications.h"

#include <algorithm>
#include <utility>

#include "toolkit/controls/control.h"
#include "toolkit/platform/win32_geometry.h"

namespace SkinUI {

void WindowNotifications::Send(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam, bool async,
                               Point mouse) {
    TNotifyUI msg;
    msg.type = type;
    // A null control leaves the virtual-window name empty.
    if (control != nullptr) msg.virtualWindow = control->GetVirtualWnd();
    msg.sender = control;
    msg.timestamp = GetTickCount();
    msg.mouse = ToPOINT(mouse);
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (async) {
        queued_.push_back(std::move(msg));
        // With no bound window nothing is posted, and the record waits until something calls
        // DeliverQueued.
        if (window_ != nullptr) PostMessageW(window_, kDeliverQueuedMessage, 0, 0);
        return;
    }
    Deliver(msg);
}

void WindowNotifications::Deliver(TNotifyUI& msg) {
    if (msg.sender != nullptr && msg.sender->OnNotify) msg.sender->OnNotify(msg);
    // A receiver may add or remove receivers while it runs, so the list is walked as it was.
    for (INotifyUI* notifier : std::vector<INotifyUI*>(notifiers_)) notifier->Notify(msg);
}

void WindowNotifications::DeliverQueued() {
    // Runs until the queue is empty rather than over a snapshot, so a notification a receiver
    // queues during delivery goes out in this same pass.
    while (!queued_.empty()) {
        TNotifyUI msg = std::move(queued_.front());
        queued_.pop_front();
        Deliver(msg);
    }
}

void WindowNotifications::Forget(const CControlUI* control) {
    std::erase_if(queued_, [control](const TNotifyUI& msg) { return msg.sender == control; });
}

bool WindowNotifications::AddNotifier(INotifyUI* notifier) {
    if (notifier == nullptr || std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end()) return false;
    notifiers_.push_back(notifier);
    return true;
}

bool WindowNotifications::RemoveNotifier(INotifyUI* notifier) {
    const auto found = std::find(notifiers_.begin(), notifiers_.end(), notifier);
    if (found == notifiers_.end()) return false;
    notifiers_.erase(found);
    return true;
}

}  // namespace SkinUI
