#include "toolkit/window/paint_manager.h"

#include <windowsx.h>

#include <algorithm>
#include <exception>

#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/control.h"
#include "toolkit/layout/reading_order.h"
#include "toolkit/markup/markup_reader.h"
#include "toolkit/platform/high_contrast.h"
#include "toolkit/platform/win32_geometry.h"
#include "toolkit/platform/window_dpi.h"
#include "toolkit/resources/resource_index.h"
#include "toolkit/window/accessible_client.h"
#include "toolkit/window/message_failure.h"

namespace SkinUI {
namespace {

// Posted to the window to deliver the notifications queued for later.
constexpr UINT kDeliverQueuedMessage = WM_APP + 0x2F1;

std::vector<CPaintManagerUI*>& Managers() {
    static std::vector<CPaintManagerUI*> managers;
    return managers;
}

bool IsInside(const CControlUI* control, const CControlUI* ancestor) {
    for (const CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c == ancestor) return true;
    }
    return false;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
    // Readers may still hold the object; it outlives the manager, disconnected.
    if (accessible_) accessible_->Disconnect();
    // Controls tell the manager they are going while it is still whole.
    root_.reset();
    auto& managers = Managers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) { SkinResources::Get().SetInstance(instance); }
HINSTANCE CPaintManagerUI::GetInstance() { return SkinResources::Get().Instance(); }
std::wstring CPaintManagerUI::GetExecutableFolder() { return SkinResources::Get().ExecutableFolder(); }
void CPaintManagerUI::SetResourceFolder(const std::wstring& folder) { SkinResources::Get().SetResourceFolder(folder); }

void CPaintManagerUI::SetResourceZipBuffer(const void* buffer, std::size_t length, const char* password) {
    SkinResources::Get().SetResourceZipBuffer({static_cast<const std::uint8_t*>(buffer), length}, password);
}

bool CPaintManagerUI::LoadResourceIndex(const std::wstring& fileName, const wchar_t* resourceType) {
    MarkupReader reader;
    const bool loaded = resourceType != nullptr && *resourceType != L'\0'
                            ? LoadProgramMarkup(reader, fileName.c_str(), resourceType)
                            : LoadSkinMarkup(reader, fileName);
    if (loaded) GetResourceIndex().AddFrom(reader);
    return loaded;
}

bool CPaintManagerUI::TranslateMessage(const MSG& msg) {
    for (HWND window = msg.hwnd; window != nullptr; window = GetParent(window)) {
        const std::vector<CPaintManagerUI*>& managers = Managers();
        const auto manager = std::find_if(managers.begin(), managers.end(),
                                          [window](const CPaintManagerUI* m) { return m->window_ == window; });
        if (manager == managers.end()) continue;
        // A filter may add or remove filters while it runs, so the list is walked as it was.
        for (IMessageFilterUI* filter : std::vector<IMessageFilterUI*>((*manager)->filters_)) {
            bool handled = false;
            filter->FilterMessage(msg.message, msg.wParam, msg.lParam, handled);
            if (handled) return true;
        }
    }
    return false;
}

int CPaintManagerUI::RunMessageLoop() {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The filters run here, outside any window procedure, so their failures are caught here;
        // the window procedures catch their own (an exception cannot cross the system's frames).
        try {
            if (TranslateMessage(msg)) continue;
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

void CPaintManagerUI::Init(HWND window) {
    window_ = window;
    if (window != nullptr) {
        toolTip_ = std::make_unique<ToolTip>(window);
        highContrast_ = ReadHighContrastColors();
        SetScalePercent(ScalePercentOfDpi(WindowDpi(window)));
        auto& managers = Managers();
        if (std::find(managers.begin(), managers.end(), this) == managers.end()) managers.push_back(this);
    }
}

bool CPaintManagerUI::IsWindowEnabled() const { return window_ == nullptr || ::IsWindowEnabled(window_); }

void CPaintManagerUI::SetScalePercent(int scale) {
    if (painting_.SetScalePercent(scale)) NeedLayout();
}

bool CPaintManagerUI::AttachRoot(CControlUI* root) {
    if (root == nullptr) return false;
    if (root_.get() != root) {
        focus_ = hover_ = captured_ = nullptr;
        root_.reset(root);
    }
    root->SetManager(this, nullptr, true);
    NeedLayout();
    return true;
}

CControlUI* CPaintManagerUI::FindControlByName(const std::wstring& name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

CControlUI* CPaintManagerUI::FindControlAt(Point point) const {
    return root_ != nullptr ? root_->FindControlAt(point) : nullptr;
}

void CPaintManagerUI::ForEachOptionInGroup(const std::wstring& group, const std::function<void(COptionUI&)>& visit) const {
    if (root_ == nullptr) return;
    std::vector<COptionUI*> members;
    root_->ForEach([&](CControlUI& control) {
        auto* option = dynamic_cast<COptionUI*>(&control);
        if (option != nullptr && option->GetGroup() == group) members.push_back(option);
    });
    for (COptionUI* option : members) visit(*option);
}

void CPaintManagerUI::SendNotification(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam,
                                       bool async) {
    TNotifyUI msg;
    msg.type = type;
    if (control != nullptr) msg.virtualWindow = control->GetVirtualWnd();
    msg.sender = control;
    msg.timestamp = GetTickCount();
    msg.mouse = ToPOINT(lastMouse_);
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (async) {
        queued_.push_back(std::move(msg));
        if (window_ != nullptr) PostMessageW(window_, kDeliverQueuedMessage, 0, 0);
        return;
    }
    Deliver(msg);
}

void CPaintManagerUI::Deliver(TNotifyUI& msg) {
    if (msg.sender != nullptr && msg.sender->OnNotify) msg.sender->OnNotify(msg);
    for (INotifyUI* notifier : std::vector<INotifyUI*>(notifiers_)) notifier->Notify(msg);
}

void CPaintManagerUI::DeliverQueuedNotifications() {
    while (!queued_.empty()) {
        TNotifyUI msg = std::move(queued_.front());
        queued_.pop_front();
        Deliver(msg);
    }
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    if (notifier == nullptr || std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end()) return false;
    notifiers_.push_back(notifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    const auto found = std::find(notifiers_.begin(), notifiers_.end(), notifier);
    if (found == notifiers_.end()) return false;
    notifiers_.erase(found);
    return true;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    if (filter == nullptr || std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) return false;
    filters_.push_back(filter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    const auto found = std::find(filters_.begin(), filters_.end(), filter);
    if (found == filters_.end()) return false;
    filters_.erase(found);
    return true;
}

void CPaintManagerUI::SendEvent(CControlUI* control, EventType type, WPARAM wParam, LPARAM lParam, wchar_t key) {
    if (control == nullptr) return;
    TEventUI event;
    event.type = type;
    event.sender = control;
    event.mouse = ToPOINT(lastMouse_);
    event.key = key;
    event.wParam = wParam;
    event.lParam = lParam;
    control->DoEvent(event);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == focus_) return;
    if (window_ != nullptr && control != nullptr && ::GetFocus() != window_) ::SetFocus(window_);
    CControlUI* old = focus_;
    focus_ = control;
    if (old != nullptr) SendEvent(old, EventType::KillFocus);
    if (control != nullptr && focus_ == control) {
        SendEvent(control, EventType::SetFocus);
        NotifyAccessibility(EVENT_OBJECT_FOCUS, control);
    }
}

void CPaintManagerUI::SetHighContrast(std::optional<SystemColors> colors) {
    highContrast_ = colors;
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void CPaintManagerUI::NotifyAccessibility(DWORD event, const CControlUI* control) const {
    if (window_ == nullptr) return;
    NotifyWinEvent(event, window_, OBJID_CLIENT, control != nullptr ? AccessibleChildId(*this, control) : CHILDID_SELF);
}

void CPaintManagerUI::ShowKeyboardCues() {
    if (keyboardCues_) return;
    keyboardCues_ = true;
    if (focus_ != nullptr) focus_->Invalidate();
}

void CPaintManagerUI::MoveFocus(bool forward) {
    if (root_ == nullptr) return;
    std::vector<CControlUI*> stops;
    root_->ForEach([&](CControlUI& c) {
        if (c.AcceptsFocus() && c.IsEnabled() && c.IsKeyboardEnabled() && c.IsVisibleOnScreen()) stops.push_back(&c);
    });
    if (stops.empty()) return;
    std::vector<Rect> boxes;
    boxes.reserve(stops.size());
    for (const CControlUI* stop : stops) boxes.push_back(stop->GetPos());
    std::vector<CControlUI*> inTree;
    inTree.swap(stops);
    for (const std::size_t index : ReadingOrder(boxes)) stops.push_back(inTree[index]);
    const auto current = std::find(stops.begin(), stops.end(), focus_);
    std::size_t index = 0;
    if (current != stops.end()) {
        const std::size_t at = static_cast<std::size_t>(current - stops.begin());
        index = forward ? (at + 1) % stops.size() : (at + stops.size() - 1) % stops.size();
    } else if (!forward) {
        index = stops.size() - 1;
    }
    SetFocus(stops[index]);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT_PTR id, UINT elapse) {
    if (window_ == nullptr || control == nullptr) return false;
    auto [entry, added] = timers_.try_emplace({control, id}, 0);
    if (added) entry->second = nextTimerId_++;
    return ::SetTimer(window_, entry->second, elapse, nullptr) != 0;
}

void CPaintManagerUI::KillTimer(CControlUI* control, UINT_PTR id) {
    const auto found = timers_.find({control, id});
    if (found == timers_.end()) return;
    if (window_ != nullptr) ::KillTimer(window_, found->second);
    timers_.erase(found);
}

void CPaintManagerUI::Invalidate(const Rect& area) {
    if (window_ == nullptr || area.IsEmpty()) return;
    const RECT rc = ToRECT(area);
    InvalidateRect(window_, &rc, FALSE);
}

void CPaintManagerUI::NeedLayout() {
    needLayout_ = true;
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void CPaintManagerUI::UpdateLayout() {
    if (!needLayout_ || root_ == nullptr) return;
    needLayout_ = false;
    if (window_ != nullptr) {
        RECT client{};
        GetClientRect(window_, &client);
        if (client.right > client.left && client.bottom > client.top) {
            root_->PlaceControl(FromRECT(client), false);
        }
    } else {
        root_->PlaceControl(root_->GetPos(), false);
    }
}

void CPaintManagerUI::PaintTo(Canvas& canvas, const Rect& area) {
    UpdateLayout();
    if (root_ == nullptr || !canvas.IsValid()) return;
    GdiSurface surface(canvas, *this);
    surface.PushClip(area, {});
    root_->DoPaint(surface, area);
    surface.PopClip();
}

void CPaintManagerUI::Paint() {
    {
        const PaintDc dc(window_);
        RECT client{};
        GetClientRect(window_, &client);
        const Rect area = FromRECT(dc.area());
        if (dc.get() != nullptr && !area.IsEmpty() && client.right > 0 && client.bottom > 0) {
            // Kept from paint to paint (caret blinks and progress steps repaint small areas);
            // only the area being painted is cleared and copied to the screen.
            if (!paintCanvas_ || paintCanvas_->Width() != client.right || paintCanvas_->Height() != client.bottom) {
                paintCanvas_ = std::make_unique<Canvas>(client.right, client.bottom);
            }
            paintCanvas_->Clear(area, 0xFFFFFF);
            PaintTo(*paintCanvas_, area);
            BitBlt(dc.get(), area.left, area.top, area.Width(), area.Height(), paintCanvas_->Dc(), area.left,
                   area.top, SRCCOPY);
        }
    }
    if (!firstPaintDone_ && root_ != nullptr) {
        firstPaintDone_ = true;
        SendNotification(root_.get(), L"windowinit", 0, 0, true);
    }
}

void CPaintManagerUI::UpdateHover(Point point) {
    CControlUI* control = FindControlAt(point);
    if (control == hover_) return;
    CControlUI* old = hover_;
    hover_ = control;
    if (old != nullptr) SendEvent(old, EventType::MouseLeave);
    if (control != nullptr && hover_ == control) SendEvent(control, EventType::MouseEnter);
    if (toolTip_) toolTip_->Follow(hover_ ? hover_->GetPos() : Rect{}, hover_ ? hover_->GetToolTip() : std::wstring());
}

bool CPaintManagerUI::HandleMouse(UINT message, WPARAM, LPARAM lParam) {
    const Point point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_MOUSEMOVE: {
            if (!trackingMouse_ && window_ != nullptr) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof(track);
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window_;
                trackingMouse_ = TrackMouseEvent(&track) != FALSE;
            }
            lastMouse_ = point;
            UpdateHover(point);
            CControlUI* target = captured_ != nullptr ? captured_ : hover_;
            SendEvent(target, EventType::MouseMove);
            return true;
        }
        case WM_MOUSELEAVE:
            trackingMouse_ = false;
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
            SetFocus(control != nullptr && control->AcceptsFocus() && control->IsEnabled() ? control : nullptr);
            if (control == nullptr) return true;
            captured_ = control;
            if (window_ != nullptr) SetCapture(window_);
            SendEvent(control, message == WM_LBUTTONDOWN ? EventType::ButtonDown : EventType::DoubleClick);
            return true;
        }
        case WM_LBUTTONUP: {
            lastMouse_ = point;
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

bool CPaintManagerUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
        case kDeliverQueuedMessage:
            DeliverQueuedNotifications();
            return true;
        case WM_PAINT:
            Paint();
            return true;
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_GETOBJECT:
            if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return false;
            if (!accessible_) accessible_ = AccessibleClient::Create(*this, window_);
            result = LresultFromObject(IID_IAccessible, wParam, accessible_.get());
            return true;
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            // High contrast turned on or off, or its colours changed.
            SetHighContrast(ReadHighContrastColors());
            return false;
        case WM_DESTROY:
            // Readers holding the object hear from now on that the window is gone.
            if (accessible_) accessible_->Disconnect();
            return false;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) NeedLayout();
            return true;
        case WM_TIMER:
            for (const auto& [key, nativeId] : timers_) {
                if (nativeId == wParam) {
                    SendEvent(key.first, EventType::Timer, key.second);
                    break;
                }
            }
            return true;
        case WM_MOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            return HandleMouse(message, wParam, lParam);
        case WM_KEYDOWN:
            ShowKeyboardCues();
            if (wParam == VK_TAB) {
                MoveFocus((GetKeyState(VK_SHIFT) & 0x8000) == 0);
            } else {
                SendEvent(focus_, EventType::KeyDown, wParam, lParam, static_cast<wchar_t>(wParam));
            }
            return true;
        case WM_CHAR:
            if (wParam != L'\t') SendEvent(focus_, EventType::Char, wParam, lParam, static_cast<wchar_t>(wParam));
            return true;
        case WM_SETCURSOR: {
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
            return false;
    }
}

void CPaintManagerUI::RegisterName(CControlUI* control) {
    if (!control->GetName().empty()) names_.try_emplace(control->GetName(), control);
}

void CPaintManagerUI::UnregisterName(CControlUI* control) {
    const auto found = names_.find(control->GetName());
    if (found != names_.end() && found->second == control) names_.erase(found);
}

void CPaintManagerUI::ReleaseControl(CControlUI* control) {
    UnregisterName(control);
    if (focus_ == control) focus_ = nullptr;
    if (hover_ == control) hover_ = nullptr;
    if (captured_ == control) captured_ = nullptr;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == control) {
            if (window_ != nullptr) ::KillTimer(window_, it->second);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(queued_, [control](const TNotifyUI& msg) { return msg.sender == control; });
}

void CPaintManagerUI::ForgetHiddenControls(CControlUI* hidden) {
    if (IsInside(focus_, hidden)) SetFocus(nullptr);
    if (IsInside(hover_, hidden)) hover_ = nullptr;
    if (IsInside(captured_, hidden)) captured_ = nullptr;
}

}  // namespace SkinUI
