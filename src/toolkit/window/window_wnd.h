#pragma once

#include <windows.h>

#include <string>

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
    virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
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
// A layout that cannot be loaded shows "加载资源文件失败：" and ends the process with code 1.
class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;


    // Default handling: virtual-window pumps, then "click" from "closebtn", "minbtn", "maxbtn", "restorebtn".
    void Notify(TNotifyUI& msg) override;
    // Escape, and Enter while no focused control acts on it, go to OnDefaultKey, and the key then
    // goes on to the focused control; a repeat of a held Enter or Escape is dropped.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    CControlUI* CreateCustomControl(std::wstring_view) override { return nullptr; }
    std::wstring QueryControlText(const std::wstring& text, const std::wstring&) override { return text; }

protected:
    virtual void InitResource() {}
    // The layout is built and attached. False when the window cannot run without what it lacks:
    // its creation then fails, and its owner ends the program as for a layout that cannot load.
    virtual bool OnWindowReady() { return true; }
    virtual void OnClick(TNotifyUI& msg);
    virtual std::wstring GetLayoutResourceType() const { return {}; }
    virtual std::wstring GetLayoutFile() const = 0;
    virtual const wchar_t* GetManagerName() const { return nullptr; }
    // Escape returns true, anything else false; the toolkit does not use the result.
    virtual bool OnDefaultKey(WPARAM key) { return key == VK_ESCAPE; }

    // One handler per message; `handled` is true on entry.
    virtual LRESULT OnClose(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnDestroy(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnNcActivate(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnNcPaint(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnMouseWheel(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnMouseHover(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnSize(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnChar(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnSystemCommand(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnCreate(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnKeyDown(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnKillFocus(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnSetFocus(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, bool& handled);
    virtual LRESULT OnMouseMove(UINT, WPARAM, LPARAM, bool& handled);
    // The window moved to a monitor of another scale, or the scale changed: everything is laid
    // out, drawn and sized at the new scale, in the rectangle the system suggests.
    virtual LRESULT OnDpiChanged(UINT, WPARAM, LPARAM, bool& handled);
    // Messages without a handler of their own.
    virtual LRESULT HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled);
    virtual LONG GetStyle() const;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowFinal(HWND hwnd) override;

    CPaintManagerUI m_PaintManager;
};

// The text of the box shown when a window's layout cannot be loaded.
std::wstring LayoutLoadFailureText(const std::wstring& layoutFile);

}  // namespace SkinUI
