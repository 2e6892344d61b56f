/*
 * Ties one window's control tree, notifications and paint resources together and routes the
 * window's messages among them. Init comes first: it binds the parts to the window, reads the
 * high-contrast colours and sets the scale from the window's DPI. Layout is deferred: NeedLayout
 * only sets a flag and invalidates, and the next PaintTo places the root over the client area.
 * Paint draws into a canvas kept between paints, copies just the dirty area to the screen, and
 * after the first paint with a root queues a "windowinit" notification. Messages no case claims go
 * to the control tree's input handling.
 */
#include "toolkit/window/paint_manager.h"

#include <oleacc.h>

#include <utility>

#include "toolkit/controls/control.h"
#include "toolkit/platform/high_contrast.h"
#include "toolkit/platform/win32_geometry.h"
#include "toolkit/platform/window_dpi.h"
#include "toolkit/window/accessible_client.h"

namespace SkinUI {

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
    // Readers may still hold the object; it outlives the manager, disconnected.
    if (accessible_) accessible_->Disconnect();
    // Controls tell the manager they are going while it is still whole.
    controls_.DestroyRoot();
}

// With a null window the parts are bound to null and neither the colours nor the DPI is read, so a
// paint-only manager keeps the scale its paint resources start with.
void CPaintManagerUI::Init(HWND window) {
    window_ = window;
    controls_.BindWindow(window);
    notifications_.BindWindow(window);
    if (window != nullptr) {
        highContrast_ = ReadHighContrastColors();
        SetScalePercent(ScalePercentOfDpi(WindowDpi(window)));
    }
}

bool CPaintManagerUI::IsWindowEnabled() const { return window_ == nullptr || ::IsWindowEnabled(window_); }

void CPaintManagerUI::SetScalePercent(int scale) {
    // The paint resources report false for a non-positive or unchanged scale, so only a real
    // change relayouts.
    if (painting_.SetScalePercent(scale)) NeedLayout();
}

bool CPaintManagerUI::AttachRoot(std::unique_ptr<CControlUI> root) {
    if (root == nullptr) return false;
    // The tree takes ownership and hands back the raw root, which then gives every control in it
    // this manager before layout is asked for.
    CControlUI* attached = controls_.ReplaceRoot(std::move(root));
    attached->SetManager(this, nullptr, true);
    NeedLayout();
    return true;
}

void CPaintManagerUI::SendNotification(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam,
                                       bool async) {
    notifications_.Send(control, type, wParam, lParam, async, controls_.LastMouse());
}

void CPaintManagerUI::SetHighContrast(std::optional<SystemColors> colors) {
    highContrast_ = colors;
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(const Rect& area) {
    if (window_ == nullptr || area.IsEmpty()) return;
    const RECT rc = ToRECT(area);
    InvalidateRect(window_, &rc, FALSE);
}

void CPaintManagerUI::NeedLayout() {
    needLayout_ = true;
    // Invalidating the whole client brings a WM_PAINT, whose PaintTo runs UpdateLayout.
    if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void CPaintManagerUI::UpdateLayout() {
    CControlUI* root = controls_.GetRoot();
    if (!needLayout_ || root == nullptr) return;
    // Cleared before placing, so a control that calls NeedLayout while it is placed sets the flag
    // again and the next paint lays out once more.
    needLayout_ = false;
    if (window_ != nullptr) {
        RECT client{};
        GetClientRect(window_, &client);
        // An empty client area places nothing.
        if (client.right > client.left && client.bottom > client.top) root->PlaceControl(FromRECT(client), false);
    } else {
        // Without a window the root is placed again at its own current position.
        root->PlaceControl(root->GetPos(), false);
    }
}

void CPaintManagerUI::PaintTo(Canvas& canvas, const Rect& area) {
    UpdateLayout();
    CControlUI* root = controls_.GetRoot();
    if (root == nullptr || !canvas.IsValid()) return;
    GdiSurface surface(canvas, painting_);
    // The clip keeps every control's drawing inside the area being painted.
    surface.PushClip(area, {});
    root->DoPaint(surface, area);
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
    // Runs after the paint DC object has gone out of scope, and is sent async, so it is delivered
    // later from the message loop.
    if (!firstPaintDone_ && controls_.GetRoot() != nullptr) {
        firstPaintDone_ = true;
        SendNotification(controls_.GetRoot(), L"windowinit", 0, 0, true);
    }
}

bool CPaintManagerUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
        // Async notifications queued by SendNotification are delivered here.
        case WindowNotifications::kDeliverQueuedMessage:
            notifications_.DeliverQueued();
            return true;
        case WM_PAINT:
            Paint();
            return true;
        case WM_ERASEBKGND:
            // A nonzero result tells the system the background is handled; Paint clears each dirty
            // area itself before drawing.
            result = 1;
            return true;
        case WM_GETOBJECT:
            // Only requests for the client object are answered; the others go to default
            // processing.
            if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return false;
            if (!accessible_) accessible_ = AccessibleClient::Create(controls_, window_);
            result = LresultFromObject(IID_IAccessible, wParam, accessible_.get());
            return true;
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE:
            // High contrast turned on or off, or its colours changed.
            SetHighContrast(ReadHighContrastColors());
            // Returns false so the window's own handling still sees the setting change.
            return false;
        case WM_DESTROY:
            // Readers holding the object hear from now on that the window is gone.
            if (accessible_) accessible_->Disconnect();
            return false;
        case WM_SIZE:
            // A minimized window keeps its last layout.
            if (wParam != SIZE_MINIMIZED) NeedLayout();
            return true;
        default:
            // Mouse, keyboard and other input go to the control tree, which says whether it
            // handled them.
            return controls_.HandleInput(message, wParam, lParam, result);
    }
}

void CPaintManagerUI::ReleaseControl(CControlUI* control) {
    // Both parts drop the control, so neither the tree nor a queued notification reaches it after
    // it is gone.
    controls_.ForgetControl(control);
    notifications_.Forget(control);
}

}  // namespace SkinUI
