#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/window/paint_manager.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

// Wraps one native window: registers its class, creates it with the object as the creation
// parameter and binds the object at WM_NCCREATE, and routes its messages to HandleMessage. The
// object outlives its window normally; destroying the object first destroys the window.
class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return hwnd_; }
    operator HWND() const { return hwnd_; }

    // Registers the class once (an existing class is accepted) and creates the window; null on failure.
    HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int width = CW_USEDEFAULT, int height = CW_USEDEFAULT, HMENU menu = nullptr);
    // Centres on the owner, or on the nearest monitor's work area, keeping inside that work area.
    void CenterWindow();
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Posts WM_CLOSE with `result` as its WPARAM.
    void Close(UINT result = IDOK);
    LRESULT SendMsg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual const wchar_t* WindowClassName() const = 0;
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // After the window's last message; the object is no longer bound to it.
    virtual void OnWindowFinal(HWND) {}

    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // HandleMessage with any exception caught, logged and the message counted as handled.
    LRESULT GuardedHandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool RegisterWindowClass();
};

// A skinned top-level window: its whole area is client area, its content is the control tree
// of its layout file (GetLayoutFile), and it receives its controls' notifications (Notify).
// A layout that cannot be loaded shows "加载资源文件失败：" and fails the window's creation.
class WindowImplBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    // Default handling: "click" from "closebtn", "minbtn", "maxbtn", "restorebtn".
    void Notify(TNotifyUI& msg) override;
    // Escape, and Enter while no focused control acts on it, go to OnDefaultKey, and the key then
    // goes on to the focused control; a repeat of a held Enter or Escape is dropped.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    std::unique_ptr<CControlUI> CreateCustomControl(std::wstring_view className) override;

protected:
    // The layout is built and attached. False when the window cannot run without what it lacks:
    // its creation then fails, and its owner ends the program as for a layout that cannot load.
    virtual bool OnWindowReady() { return true; }
    virtual std::wstring GetLayoutFile() const = 0;
    // Escape returns true, anything else false; the toolkit does not use the result.
    virtual bool OnDefaultKey(WPARAM key) { return key == VK_ESCAPE; }

    // Hooks for the messages a window may handle itself; `handled` is true on entry, and a hook
    // that clears it passes the message on to the default handling.
    // A close goes through WM_CLOSE; the maximize and restore buttons follow the window's state.
    virtual LRESULT OnSystemCommand(UINT, WPARAM, LPARAM, bool& handled);
    // Every message the base does not answer itself (creation, the frame and caption, the scale,
    // a system command its hook handled), before the controls get it; keys come here too.
    virtual LRESULT HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowFinal(HWND hwnd) override;

    CPaintManagerUI paintManager_;

private:
    // Builds the layout's control tree; a layout that cannot be loaded fails the creation.
    LRESULT OnCreate();
    // The window's size box and caption, from its layout's attributes.
    LRESULT OnNcHitTest(LPARAM lParam);
    void OnGetMinMaxInfo(LPARAM lParam);
    // Gives the window its layout's round corners.
    void OnSize();
    // The window moved to a monitor of another scale, or the scale changed: everything is laid
    // out, drawn and sized at the new scale, in the rectangle the system suggests.
    LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
    void OnClick(TNotifyUI& msg);
};

// The text of the box shown when a window's layout cannot be loaded.
std::wstring LayoutLoadFailureText(const std::wstring& layoutFile);

}  // namespace SkinUI
