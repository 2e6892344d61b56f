/*
 * Routes one window's input to its controls and tracks which control has the focus, which one the
 * mouse is over and which one captured it, along with a name index and a timer table. HandleInput
 * is the entry point: it handles timers, keys and the cursor itself and passes everything else to
 * HandleMouse. HandleMouse updates hover and capture before SendEvent builds a TEventUI for the
 * control's DoEvent. Controls call RegisterName, UnregisterName, ForgetControl and
 * ForgetHiddenControls as they join, leave, go or hide, so the stored pointers can be dropped.
 * Native calls for focus, capture, timers and win events are skipped while no window is bound.
 */
#include "toolkit/window/control_tree.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "toolkit/controls/button.h"
#include "toolkit/controls/control.h"
#include "toolkit/layout/reading_order.h"
#include "toolkit/platform/win32_geometry.h"
#include "toolkit/window/accessible_client.h"

namespace SkinUI {
namespace {

// Walks parent links upward from `control`. A control counts as inside itself, and a null control
// is inside nothing.
bool IsInside(const CControlUI* control, const CControlUI* ancestor) {
    for (const CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c == ancestor) return true;
    }
    return false;
}

}  // namespace

ControlTree::~ControlTree() { DestroyRoot(); }

void ControlTree::BindWindow(HWND window) {
    window_ = window;
    filters_.BindWindow(window);
    if (window != nullptr) toolTip_ = std::make_unique<ToolTip>(window);
}

CControlUI* ControlTree::ReplaceRoot(std::unique_ptr<CControlUI> root) {
    // All three pointers are cleared before the old root is released, since they may point into
    // it. names_ and timers_ are not touched here.
    focus_ = hover_ = captured_ = nullptr;
    root_ = std::move(root);
    return root_.get();
}

void ControlTree::DestroyRoot() { root_.reset(); }

CControlUI* ControlTree::FindControlByName(const std::wstring& name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

CControlUI* ControlTree::FindControlAt(Point point) const {
    return root_ != nullptr ? root_->FindControlAt(point) : nullptr;
}

void ControlTree::ForEachOptionInGroup(const std::wstring& group, const std::function<void(COptionUI&)>& visit) const {
    if (root_ == nullptr) return;
    std::vector<COptionUI*> members;
    // Matching options are collected first and visited only after the walk, so the visitor does
    // not run inside ForEach.
    root_->ForEach([&](CControlUI& control) {
        auto* option = dynamic_cast<COptionUI*>(&control);
        if (option != nullptr && option->GetGroup() == group) members.push_back(option);
    });
    for (COptionUI* option : members) visit(*option);
}

void ControlTree::SendEvent(CControlUI* control, EventType type, WPARAM wParam, LPARAM lParam, wchar_t key) {
    if (control == nullptr) return;
    TEventUI event;
    event.type = type;
    event.sender = control;
    // Every event carries the position of the last mouse message, including key, timer and focus
    // events.
    event.mouse = ToPOINT(lastMouse_);
    event.key = key;
    event.wParam = wParam;
    event.lParam = lParam;
    control->DoEvent(event);
}

void ControlTree::SetFocus(CControlUI* control) {
    if (control == focus_) return;
    // Native keyboard focus is pulled to the window only when a control gains focus; clearing the
    // focus leaves native focus where it is.
    if (window_ != nullptr && control != nullptr && ::GetFocus() != window_) ::SetFocus(window_);
    CControlUI* old = focus_;
    focus_ = control;
    if (old != nullptr) SendEvent(old, EventType::KillFocus);
    // The check is repeated because the old control's KillFocus handler may have moved the focus
    // again; in that case `control` gets no SetFocus event.
    if (control != nullptr && focus_ == control) {
        SendEvent(control, EventType::SetFocus);
        NotifyAccessibility(EVENT_OBJECT_FOCUS, control);
    }
}

void ControlTree::MoveFocus(bool forward) {
    if (root_ == nullptr) return;
    std::vector<CControlUI*> stops;
    // A tab stop must accept focus and be enabled, keyboard-enabled and visible on screen. Stops
    // are gathered in tree order and reordered below.
    root_->ForEach([&](CControlUI& c) {
        if (c.AcceptsFocus() && c.IsEnabled() && c.IsKeyboardEnabled() && c.IsVisibleOnScreen()) stops.push_back(&c);
    });
    if (stops.empty()) return;
    std::vector<Rect> boxes;
    boxes.reserve(stops.size());
    for (const CControlUI* stop : stops) boxes.push_back(stop->GetPos());
    std::vector<CControlUI*> inTree;
    inTree.swap(stops);
    // ReadingOrder yields indices into `boxes`, and `stops` is refilled in that order from the
    // tree-order copy.
    for (const std::size_t index : ReadingOrder(boxes)) stops.push_back(inTree[index]);
    const auto current = std::find(stops.begin(), stops.end(), focus_);
    // Example with four stops and focus at position 3: forward gives (3+1)%4 = 0 and backward
    // gives (3+4-1)%4 = 2. With no focused stop, forward starts at the first stop and backward at
    // the last.
    std::size_t index = 0;
    if (current != stops.end()) {
        const std::size_t at = static_cast<std::size_t>(current - stops.begin());
        index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
    } else if (!forward) {
        index = stops.size() - 1;
    }
    SetFocus(stops[index]);
}

void ControlTree::ShowKeyboardCues() {
    if (keyboardCues_) return;
    keyboardCues_ = true;
    if (focus_ != nullptr) focus_->Invalidate();
}

bool ControlTree::SetTimer(CControlUI* control, UINT_PTR id, UINT elapse) {
    if (window_ == nullptr || control == nullptr) return false;
    // Each (control, id) pair gets its own native id from a counter, so two controls may use the
    // same id. Setting the same pair again reuses its native id and only restarts it with the new
    // period.
    auto [entry, added] = timers_.try_emplace({control, id}, 0);
    if (added) entry->second = nextTimerId_++;
    return ::SetTimer(window_, entry->second, elapse, nullptr) != 0;
}

void ControlTree::KillTimer(CControlUI* control, UINT_PTR id) {
    const auto found = timers_.find({control, id});
    if (found == timers_.end()) return;
    if (window_ != nullptr) ::KillTimer(window_, found->second);
    timers_.erase(found);
}

void ControlTree::OnTimer(UINT_PTR nativeId) {
    // A linear search maps the native id back to the control and the id it asked for.
    for (const auto& [key, id] : timers_) {
        if (id == nativeId) {
            SendEvent(key.first, EventType::Timer, key.second);
            return;
        }
    }
}

void ControlTree::NotifyAccessibility(DWORD event, const CControlUI* control) const {
    if (window_ == nullptr) return;
    // The child id comes from AccessibleChildId, which is the control's position among the
    // accessible controls plus one.
    NotifyWinEvent(event, window_, OBJID_CLIENT, control != nullptr ? AccessibleChildId(*this, control) : CHILDID_SELF);
}

void ControlTree::UpdateHover(Point point) {
    CControlUI* control = FindControlAt(point);
    if (control == hover_) return;
    CControlUI* old = hover_;
    hover_ = control;
    if (old != nullptr) SendEvent(old, EventType::MouseLeave);
    if (control != nullptr && hover_ == control) SendEvent(control, EventType::MouseEnter);
    // The tooltip follows the hovered control; with nothing hovered it gets an empty rect and
    // empty text.
    if (toolTip_) toolTip_->Follow(hover_ ? hover_->GetPos() : Rect{}, hover_ ? hover_->GetToolTip() : std::wstring());
}

bool ControlTree::HandleMouse(UINT message, LPARAM lParam) {
    const Point point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_MOUSEMOVE: {
            // Leave tracking is requested once per entry into the window; WM_MOUSELEAVE clears the
            // flag, so the next move asks again.
            if (!trackingMouse_ && window_ != nullptr) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof(track);
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window_;
                trackingMouse_ = TrackMouseEvent(&track) != FALSE;
            }
            lastMouse_ = point;
            UpdateHover(point);
            // While a button is held, moves go to the captured control even when the mouse is over
            // another one.
            CControlUI* target = captured_ != nullptr ? captured_ : hover_;
            SendEvent(target, EventType::MouseMove);
            return true;
        }
        case WM_MOUSELEAVE:
            trackingMouse_ = false;
            // While a control holds the capture, hover_ is kept through the leave; the mouse-up
            // still goes to the captured control.
            if (captured_ == nullptr && hover_ != nullptr) {
                CControlUI* old = hover_;
                hover_ = nullptr;
                SendEvent(old, EventType::MouseLeave);
            }
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            lastMouse_ = point;
            CControlUI* control = FindControlAt(point);
            // A click on empty space, or on a control that does not accept focus or is disabled,
            // clears the focus.
            SetFocus(control != nullptr && control->AcceptsFocus() && control->IsEnabled() ? control : nullptr);
            if (control == nullptr) return true;
            captured_ = control;
            if (window_ != nullptr) SetCapture(window_);
            SendEvent(control, message == WM_LBUTTONDOWN ? EventType::ButtonDown : EventType::DoubleClick);
            return true;
        }
        case WM_LBUTTONUP: {
            lastMouse_ = point;
            // captured_ is cleared before ButtonUp is sent. A mouse-up with nothing captured sends
            // nothing, because SendEvent ignores null.
            CControlUI* control = captured_;
            captured_ = nullptr;
            if (window_ != nullptr && GetCapture() == window_) ReleaseCapture();
            SendEvent(control, EventType::ButtonUp);
            return true;
        }
        case WM_RBUTTONUP:
            lastMouse_ = point;
            SendEvent(FindControlAt(point), EventType::ContextMenu);
            return true;
        default:
            return false;
    }
}

bool ControlTree::HandleInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_TIMER:
            OnTimer(wParam);
            return true;
        case WM_KEYDOWN:
            ShowKeyboardCues();
            if (wParam == VK_TAB) {
                // The high bit of GetKeyState means Shift is down, which moves the focus backward.
                MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
            } else {
                SendEvent(focus_, EventType::KeyDown, wParam, lParam, static_cast<wchar_t>(wParam));
            }
            return true;
        case WM_CHAR:
            // The tab character is dropped here because its WM_KEYDOWN already moved the focus.
            if (wParam != L'\t') SendEvent(focus_, EventType::Char, wParam, lParam, static_cast<wchar_t>(wParam));
            return true;
        case WM_SETCURSOR: {
            // Only the client area is handled; the other hit-test areas return false. Setting
            // result to TRUE marks the cursor as set by a control.
            if (LOWORD(lParam) != HTCLIENT) return false;
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(window_, &cursor);
            CControlUI* control = FindControlAt(FromPOINT(cursor));
            if (control == nullptr) return false;
            SendEvent(control, EventType::SetCursor);
            result = TRUE;
            return true;
        }
        default:
            return HandleMouse(message, lParam);
    }
}

void ControlTree::RegisterName(CControlUI* control) {
    // try_emplace keeps the first control registered under a name; a later control with the same
    // name is not indexed.
    if (!control->GetName().empty()) names_.try_emplace(control->GetName(), control);
}

void ControlTree::UnregisterName(CControlUI* control) {
    const auto found = names_.find(control->GetName());
    // The entry is erased only if it points at this control, so a duplicate-named control leaving
    // does not unregister the first one.
    if (found != names_.end() && found->second == control) names_.erase(found);
}

void ControlTree::ForgetControl(CControlUI* control) {
    UnregisterName(control);
    if (focus_ == control) focus_ = nullptr;
    if (hover_ == control) hover_ = nullptr;
    if (captured_ == control) captured_ = nullptr;
    // Every timer this control set is killed natively and erased; other controls' timers stay.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == control) {
            if (window_ != nullptr) ::KillTimer(window_, it->second);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

void ControlTree::ForgetHiddenControls(CControlUI* hidden) {
    // The focus is cleared through SetFocus, so the control receives KillFocus. Hover and capture
    // are simply dropped, with no MouseLeave.
    if (IsInside(focus_, hidden)) SetFocus(nullptr);
    if (IsInside(hover_, hidden)) hover_ = nullptr;
    if (IsInside(captured_, hidden)) captured_ = nullptr;
}

}  // namespace SkinUI
