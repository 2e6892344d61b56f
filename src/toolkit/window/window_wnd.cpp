#include "toolkit/window/window_wnd.h"

#include <windowsx.h>

#include <exception>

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

CWindowWnd::~CWindowWnd() {
    if (hwnd_ != nullptr) {
        HWND hwnd = hwnd_;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW wc{};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::WindowProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClassName();
    return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int width,
                        int height, HMENU menu) {
    if (!RegisterWindowClass()) return nullptr;
    CreateWindowExW(exStyle, WindowClassName(), title, style, x, y, width, height, parent, menu,
                    CPaintManagerUI::GetInstance(), this);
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
        self = static_cast<CWindowWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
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

LONG WindowImplBase::GetStyle() const {
    const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
    return style & ~WS_CAPTION;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool&) {
    SetWindowLongW(hwnd_, GWL_STYLE, GetStyle() | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_PaintManager.Init(hwnd_, GetManagerName());
    m_PaintManager.AddMessageFilter(this);
    InitResource();

    LayoutBuilder builder;
    const std::wstring type = GetLayoutResourceType();
    CControlUI* root =
        builder.BuildFromXml(GetLayoutFile(), type.empty() ? nullptr : type.c_str(), this, &m_PaintManager);
    if (root == nullptr) {
        MessageBoxW(nullptr, LayoutLoadFailureText(GetLayoutFile()).c_str(), L"SkinUI", MB_OK | MB_ICONERROR);
        // The window is not made; the program that asked for it decides how to end.
        return -1;
    }
    m_PaintManager.AttachRoot(root);
    m_PaintManager.AddNotifier(this);
    return OnWindowReady() ? 0 : -1;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled) {
    if (IsIconic(hwnd_)) handled = false;
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool&) { return 0; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd_, &point);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const WindowAttributes& attributes = m_PaintManager.Attributes();
    const int scale = m_PaintManager.ScalePercent();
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
    const Rect caption = ScaleRect(attributes.caption, scale);
    const bool inCaption = point.x >= client.left + caption.left && point.x < client.right - caption.right &&
                           point.y >= caption.top && (attributes.caption.bottom == -1 || point.y < caption.bottom);
    if (!inCaption) return HTCLIENT;
    for (const CControlUI* c = m_PaintManager.FindControlAt(FromPOINT(point)); c != nullptr; c = c->GetParent()) {
        if (!c->IsPassive()) return HTCLIENT;
    }
    return HTCAPTION;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    info->ptMaxPosition = {work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    info->ptMaxSize = {work.right - work.left, work.bottom - work.top};
    const WindowAttributes& attributes = m_PaintManager.Attributes();
    const int scale = m_PaintManager.ScalePercent();
    if (attributes.minInfo.cx > 0) info->ptMinTrackSize.x = ScaleValue(attributes.minInfo.cx, scale);
    if (attributes.minInfo.cy > 0) info->ptMinTrackSize.y = ScaleValue(attributes.minInfo.cy, scale);
    if (attributes.maxInfo.cx > 0) info->ptMaxTrackSize.x = ScaleValue(attributes.maxInfo.cx, scale);
    if (attributes.maxInfo.cy > 0) info->ptMaxTrackSize.y = ScaleValue(attributes.maxInfo.cy, scale);
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& handled) {
    const Size written = m_PaintManager.Attributes().roundCorner;
    const int scale = m_PaintManager.ScalePercent();
    const Size round{ScaleValue(written.cx, scale), ScaleValue(written.cy, scale)};
    if (!IsIconic(hwnd_) && (round.cx != 0 || round.cy != 0)) {
        RECT window{};
        GetWindowRect(hwnd_, &window);
        UniqueGdiObject region(CreateRoundRectRgn(0, 0, window.right - window.left + 1, window.bottom - window.top + 1,
                                                  round.cx, round.cy));
        // The window owns the region once it accepts it.
        if (SetWindowRgn(hwnd_, static_cast<HRGN>(region.get()), TRUE) != 0) region.release();
    }
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSystemCommand(UINT message, WPARAM wParam, LPARAM lParam, bool&) {
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        return 0;
    }
    const bool wasZoomed = IsZoomed(hwnd_) != FALSE;
    const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
    const bool zoomed = IsZoomed(hwnd_) != FALSE;
    if (zoomed != wasZoomed) {
        if (CControlUI* maximize = m_PaintManager.FindControlByName(L"maxbtn")) maximize->SetVisible(!zoomed);
        if (CControlUI* restore = m_PaintManager.FindControlByName(L"restorebtn")) restore->SetVisible(zoomed);
    }
    return result;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnDpiChanged(UINT, WPARAM wParam, LPARAM lParam, bool&) {
    m_PaintManager.SetScalePercent(ScalePercentOfDpi(LOWORD(wParam)));
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    if (suggested != nullptr) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    using Handler = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, bool&);
    Handler handler = nullptr;
    switch (message) {
        case WM_CREATE: handler = &WindowImplBase::OnCreate; break;
        case WM_CLOSE: handler = &WindowImplBase::OnClose; break;
        case WM_DESTROY: handler = &WindowImplBase::OnDestroy; break;
        case WM_NCACTIVATE: handler = &WindowImplBase::OnNcActivate; break;
        case WM_NCCALCSIZE: handler = &WindowImplBase::OnNcCalcSize; break;
        case WM_NCPAINT: handler = &WindowImplBase::OnNcPaint; break;
        case WM_NCHITTEST: handler = &WindowImplBase::OnNcHitTest; break;
        case WM_GETMINMAXINFO: handler = &WindowImplBase::OnGetMinMaxInfo; break;
        case WM_MOUSEWHEEL: handler = &WindowImplBase::OnMouseWheel; break;
        case WM_MOUSEHOVER: handler = &WindowImplBase::OnMouseHover; break;
        case WM_SIZE: handler = &WindowImplBase::OnSize; break;
        case WM_CHAR: handler = &WindowImplBase::OnChar; break;
        case WM_SYSCOMMAND: handler = &WindowImplBase::OnSystemCommand; break;
        case WM_KEYDOWN: handler = &WindowImplBase::OnKeyDown; break;
        case WM_KILLFOCUS: handler = &WindowImplBase::OnKillFocus; break;
        case WM_SETFOCUS: handler = &WindowImplBase::OnSetFocus; break;
        case WM_LBUTTONUP: handler = &WindowImplBase::OnLButtonUp; break;
        case WM_LBUTTONDOWN: handler = &WindowImplBase::OnLButtonDown; break;
        case WM_MOUSEMOVE: handler = &WindowImplBase::OnMouseMove; break;
        case WM_DPICHANGED: handler = &WindowImplBase::OnDpiChanged; break;
        default: break;
    }
    bool handled = handler != nullptr;
    if (handler != nullptr) {
        const LRESULT result = (this->*handler)(message, wParam, lParam, handled);
        if (handled) return result;
    }
    handled = true;
    const LRESULT custom = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled) return custom;
    LRESULT result = 0;
    if (m_PaintManager.MessageHandler(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void WindowImplBase::OnWindowFinal(HWND) {
    m_PaintManager.RemoveMessageFilter(this);
    m_PaintManager.RemoveNotifier(this);
}

LRESULT WindowImplBase::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message != WM_KEYDOWN || (wParam != VK_RETURN && wParam != VK_ESCAPE)) return 0;
    // A key held down repeats: one press acts once (a finish button would start the product
    // once per repeat).
    if (IsRepeatedKey(lParam)) {
        handled = true;
        return 0;
    }
    // A focused push button acts on Enter itself; the default action as well would act twice.
    const CControlUI* focus = m_PaintManager.GetFocus();
    if (wParam == VK_ESCAPE || focus == nullptr || !focus->ActivatesOnEnter()) OnDefaultKey(wParam);
    return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    if (NotifyPump(msg)) return;
    if (msg.sType == L"click") OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr) return;
    const std::wstring& name = msg.pSender->GetName();
    if (name == L"closebtn") {
        Close(1);
    } else if (name == L"minbtn") {
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == L"maxbtn") {
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == L"restorebtn") {
        SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

}  // namespace SkinUI
