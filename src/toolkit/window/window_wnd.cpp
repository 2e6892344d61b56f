/*
 * Two layers over a native window. CWindowWnd registers the class and passes itself as the
 * creation parameter. It stores its pointer in GWLP_USERDATA at WM_NCCREATE and routes every
 * message through GuardedHandleMessage, which turns an exception into a logged failure; at
 * WM_NCDESTROY it unbinds and calls OnWindowFinal. WindowImplBase answers the frame messages so
 * the whole window is client area, builds its layout at WM_CREATE and hit-tests its own size box
 * and caption. Other messages go to HandleCustomMessage, then the paint manager, then
 * DefWindowProcW, and the class also receives its controls' notifications and filters Enter and
 * Escape.
 */
#include "toolkit/window/window_wnd.h"

#include <windowsx.h>

#include <exception>
#include <memory>
#include <utility>

#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/control.h"
#include "toolkit/platform/gdi_owners.h"
#include "toolkit/platform/win32_geometry.h"
#include "toolkit/platform/window_dpi.h"
#include "toolkit/window/layout_builder.h"
#include "toolkit/window/message_failure.h"

namespace SkinUI {
namespace {

// A key-down the keyboard repeats while the key is held (the key was already down).
bool IsRepeatedKey(LPARAM lParam) { return (lParam & (LPARAM{1} << 30)) != 0; }

}  // namespace

// The user-data pointer is cleared before DestroyWindow. The messages sent during destruction then
// fall to DefWindowProcW rather than to an object whose derived parts are already gone, and
// OnWindowFinal is not called.
CWindowWnd::~CWindowWnd() {
    if (hwnd_ != nullptr) {
        HWND hwnd = hwnd_;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

// CS_DBLCLKS is needed for the window to receive double-click messages. A class that an earlier
// window already registered counts as success.
bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CWindowWnd::WindowProc;
    wc.hInstance = SkinResources::Get().Instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClassName();
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int width,
                        int height, HMENU menu) {
    if (!RegisterWindowClass()) return nullptr;
    // The returned handle is not used: WindowProc sets hwnd_ at WM_NCCREATE and WM_NCDESTROY
    // clears it. A creation refused later, such as OnCreate returning -1, therefore still returns
    // null.
    CreateWindowExW(exStyle, WindowClassName(), title, style, x, y, width, height, parent, menu,
                    SkinResources::Get().Instance(), this);
    return hwnd_;
}

void CWindowWnd::CenterWindow() {
    if (hwnd_ == nullptr) return;
    RECT window{};
    GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT area = work;
    if (HWND owner = GetWindow(hwnd_, GW_OWNER); owner != nullptr) GetWindowRect(owner, &area);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // For example, a 400×300 window over an owner at (100,100)-(900,700) gets x = 500 - 200 = 300
    // and y = 400 - 150 = 250. The clamps then pull it inside the work area, left and top last, so
    // a window larger than the work area keeps its top-left corner visible.
    int x = (area.left + area.right) / 2 - width / 2;
    int y = (area.top + area.bottom) / 2 - height / 2;
    if (x + width > work.right) x = work.right - width;
    if (x < work.left) x = work.left;
    if (y + height > work.bottom) y = work.bottom - height;
    if (y < work.top) y = work.top;
    SetWindowPos(hwnd_, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (hwnd_ != nullptr) ::ShowWindow(hwnd_, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::Close(UINT result) {
    // The close is posted rather than sent, so it runs after the current message returns; a handle
    // that is no longer a window is skipped.
    if (hwnd_ != nullptr && IsWindow(hwnd_)) PostMessageW(hwnd_, WM_CLOSE, result, 0);
}

LRESULT CWindowWnd::SendMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(hwnd_, message, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (message == WM_NCCREATE) {
        // lpCreateParams is the object Create passed. Messages that come before WM_NCCREATE, such
        // as WM_GETMINMAXINFO, find no pointer and go to DefWindowProcW.
        self = static_cast<CWindowWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message is still handled. The object is then unbound before OnWindowFinal, so
    // nothing OnWindowFinal causes on this handle is routed back to it. Its exception is logged
    // because none may leave the procedure.
    if (message == WM_NCDESTROY) {
        const LRESULT result = self->GuardedHandleMessage(message, wParam, lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        try {
            self->OnWindowFinal(hwnd);
        } catch (...) {
            LogMessageFailure(message, "after the window's last message");
        }
        return result;
    }
    return self->GuardedHandleMessage(message, wParam, lParam);
}

LRESULT CWindowWnd::GuardedHandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception cannot unwind through the system's frames that called this procedure: left
    // to go on, it ends the process. One message failing must not end the window.
    try {
        return HandleMessage(message, wParam, lParam);
    } catch (const std::exception& failure) {
        LogMessageFailure(message, failure.what());
    } catch (...) {
        LogMessageFailure(message, nullptr);
    }
    // A paint that failed before it ended would be asked for again at once, for ever.
    if (message == WM_PAINT && hwnd_ != nullptr) ValidateRect(hwnd_, nullptr);
    return FailedMessageResult(message);
}

std::wstring LayoutLoadFailureText(const std::wstring& layoutFile) { return L"加载资源文件失败：" + layoutFile; }

LRESULT WindowImplBase::OnCreate() {
    // The toolkit draws the caption itself.
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE) & ~WS_CAPTION;
    // WS_CLIPCHILDREN keeps the window's painting off its child windows, and WS_CLIPSIBLINGS keeps
    // it off overlapping siblings.
    SetWindowLongW(hwnd_, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The manager is bound to the window and this object added as a message filter before the
    // layout is built with this window and its manager.
    paintManager_.Init(hwnd_);
    paintManager_.Controls().AddMessageFilter(this);

    LayoutBuilder builder;
    std::unique_ptr<CControlUI> root = builder.BuildFromXml(GetLayoutFile(), nullptr, this, &paintManager_);
    if (root == nullptr) {
        // The box has no owner, because the window is still being created.
        MessageBoxW(nullptr, LayoutLoadFailureText(GetLayoutFile()).c_str(), L"SkinUI", MB_OK | MB_ICONERROR);
        // The window is not made; the program that asked for it decides how to end.
        return -1;
    }
    paintManager_.AttachRoot(std::move(root));
    // Only a window whose layout attached receives notifications. A -1 result makes the creation
    // fail, and the WM_NCDESTROY that follows runs OnWindowFinal.
    paintManager_.Notifications().AddNotifier(this);
    return OnWindowReady() ? 0 : -1;
}

LRESULT WindowImplBase::OnNcHitTest(LPARAM lParam) {
    // lParam holds screen coordinates and is read signed, because monitors left of or above the
    // primary one have negative coordinates.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd_, &point);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const WindowAttributes& attributes = paintManager_.Attributes();
    const int scale = paintManager_.ScalePercent();
    // A maximized window has no resize border. Corners win over edges: a point 2 pixels from both
    // the top and the left edge, with a box of 6, gives HTTOPLEFT.
    if (!IsZoomed(hwnd_)) {
        const Rect box = ScaleRect(attributes.sizeBox, scale);
        const bool top = point.y < client.top + box.top;
        const bool bottom = point.y >= client.bottom - box.bottom;
        const bool left = point.x < client.left + box.left;
        const bool right = point.x >= client.right - box.right;
        if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    // The caption spans the client width less its left and right insets and starts at caption.top.
    // A written bottom of -1 takes it down to the window's bottom, and that test uses the unscaled
    // value.
    const Rect caption = ScaleRect(attributes.caption, scale);
    const bool inCaption = point.x >= client.left + caption.left && point.x < client.right - caption.right &&
                           point.y >= caption.top && (attributes.caption.bottom == -1 || point.y < caption.bottom);
    if (!inCaption) return HTCLIENT;
    // A point on a control that is not passive, or on one with a non-passive ancestor, stays
    // client, so buttons in the title bar still click. Only a point whose whole control chain is
    // passive, or that has no control, drags the window.
    for (const CControlUI* c = paintManager_.Controls().FindControlAt(FromPOINT(point)); c != nullptr; c = c->GetParent()) {
        if (!c->IsPassive()) return HTCLIENT;
    }
    return HTCAPTION;
}

void WindowImplBase::OnGetMinMaxInfo(LPARAM lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    // ptMaxPosition is relative to the monitor, so the work area's offset is used; a maximized
    // window then fills the work area and leaves the taskbar uncovered.
    info->ptMaxPosition = {work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    info->ptMaxSize = {work.right - work.left, work.bottom - work.top};
    const WindowAttributes& attributes = paintManager_.Attributes();
    const int scale = paintManager_.ScalePercent();
    // A limit of 0 or less in the layout leaves the system's own value.
    if (attributes.minInfo.cx > 0) info->ptMinTrackSize.x = ScaleValue(attributes.minInfo.cx, scale);
    if (attributes.minInfo.cy > 0) info->ptMinTrackSize.y = ScaleValue(attributes.minInfo.cy, scale);
    if (attributes.maxInfo.cx > 0) info->ptMaxTrackSize.x = ScaleValue(attributes.maxInfo.cx, scale);
    if (attributes.maxInfo.cy > 0) info->ptMaxTrackSize.y = ScaleValue(attributes.maxInfo.cy, scale);
}

void WindowImplBase::OnSize() {
    const Size written = paintManager_.Attributes().roundCorner;
    const int scale = paintManager_.ScalePercent();
    const Size round{ScaleValue(written.cx, scale), ScaleValue(written.cy, scale)};
    // This is skipped while the window is minimized and when no corner size is written. The region
    // is in window coordinates and one pixel wider and taller, because CreateRoundRectRgn leaves
    // out the right and bottom edges.
    if (!IsIconic(hwnd_) && (round.cx != 0 || round.cy != 0)) {
        RECT window{};
        GetWindowRect(hwnd_, &window);
        UniqueGdiObject region(CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1,
                                                  round.cx, round.cy));
        // The window owns the region once it accepts it.
        if (SetWindowRgn(hwnd_, static_cast<HRGN>(region.get()), TRUE) != 0) region.release();
    }
}

LRESULT WindowImplBase::OnSystemCommand(UINT message, WPARAM wParam, LPARAM lParam, bool&) {
    // The system uses the low four bits of a command, so they are masked off. Closing from the
    // system menu is turned into a WM_CLOSE, the same message Close posts.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        return 0;
    }
    // The zoom state is compared before and after the default handling, so a maximize or restore
    // from the caption, the menu or the keys updates the buttons as well.
    const bool wasZoomed = IsZoomed(hwnd_) != FALSE;
    const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
    const bool zoomed = IsZoomed(hwnd_) != FALSE;
    if (zoomed != wasZoomed) {
        if (CControlUI* maximize = paintManager_.FindControlByName(L"maxbtn")) maximize->SetVisible(!zoomed);
        if (CControlUI* restore = paintManager_.FindControlByName(L"restorebtn")) restore->SetVisible(zoomed);
    }
    return result;
}

LRESULT WindowImplBase::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    // The scale changes before the window is resized, so the WM_SIZE the move causes already uses
    // the new scale.
    paintManager_.SetScalePercent(ScalePercentOfDpi(LOWORD(wParam)));
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested != nullptr) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // FALSE asks for no background erase.
    InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = true;
    switch (message) {
        case WM_CREATE: return OnCreate();
        // A minimized window's caption is drawn by the system.
        case WM_NCACTIVATE:
            // Not calling DefWindowProcW keeps the system from drawing its frame over the skin.
            // TRUE on deactivation (wParam 0) lets the change go ahead; on activation the system
            // ignores the result.
            if (!IsIconic(hwnd_)) return wParam == 0 ? TRUE : FALSE;
            break;
        // A 0 for WM_NCCALCSIZE makes the client area the whole window rectangle, and the frame is
        // never painted.
        case WM_NCCALCSIZE:
        case WM_NCPAINT: return 0;
        case WM_NCHITTEST: return OnNcHitTest(lParam);
        case WM_GETMINMAXINFO: OnGetMinMaxInfo(lParam); break;
        case WM_SIZE: OnSize(); break;
        case WM_SYSCOMMAND: {
            const LRESULT result = OnSystemCommand(message, wParam, lParam, handled);
            if (handled) return result;
            break;
        }
        case WM_DPICHANGED: return OnDpiChanged(wParam, lParam);
        default: break;
    }
    // The flag is set again because a system-command hook may have cleared it.
    handled = true;
    const LRESULT custom = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled) return custom;
    LRESULT result = 0;
    // The controls get the message next, and anything they leave goes to DefWindowProcW.
    if (paintManager_.MessageHandler(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

std::unique_ptr<CControlUI> WindowImplBase::CreateCustomControl(std::wstring_view) { return nullptr; }

// Undoes the two registrations OnCreate made. RemoveNotifier returns false when the layout never
// attached.
void WindowImplBase::OnWindowFinal(HWND) {
    paintManager_.Controls().RemoveMessageFilter(this);
    paintManager_.Notifications().RemoveNotifier(this);
}

LRESULT WindowImplBase::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Every other message, and every other key, goes on unhandled.
    if (message != WM_KEYDOWN || (wParam != VK_RETURN && wParam != VK_ESCAPE)) return 0;
    // A key held down repeats: one press acts once (a finish button would start the product
    // once per repeat).
    if (IsRepeatedKey(lParam)) {
        handled = true;
        return 0;
    }
    // A focused push button acts on Enter itself; the default action as well would act twice.
    const CControlUI* focus = paintManager_.GetFocus();
    // Escape always reaches OnDefaultKey, while Enter reaches it only when no control has focus or
    // the focused one does not act on Enter. handled stays false, so the key still reaches the
    // focused control.
    if (wParam == VK_ESCAPE || focus == nullptr || !focus->ActivatesOnEnter()) OnDefaultKey(wParam);
    return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (msg.type == L"click") OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (msg.sender == nullptr) return;
    const std::wstring& name = msg.sender->GetName();
    if (name == L"closebtn") {
        Close(1);
    } else if (name == L"minbtn") {
        // The buttons go through WM_SYSCOMMAND, so OnSystemCommand updates the maximize and
        // restore buttons just as it does for the system's own commands.
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

}  // namespace SkinUI
