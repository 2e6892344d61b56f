#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/layout/geometry.h"
#include "toolkit/window/message_loop.h"
#include "toolkit/window/tool_tip.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

class CControlUI;
class COptionUI;

// One window's controls and their input: owns the control tree, knows the controls by name,
// routes the window's mouse, keys and timers to them, and keeps which control has the focus,
// which one the mouse is over and which one captured it. A tree without a window (as in tests)
// takes no native focus, capture or timers.
class ControlTree {
public:
    ControlTree() = default;
    ~ControlTree();
    ControlTree(const ControlTree&) = delete;
    ControlTree& operator=(const ControlTree&) = delete;

    void BindWindow(HWND window);
    HWND Window() const { return window_; }

    // Takes `root` as the window's content in place of the one before; the caller attaches it.
    CControlUI* ReplaceRoot(std::unique_ptr<CControlUI> root);
    // Destroys the tree while the window's other parts, which its controls tell they are going,
    // are still whole.
    void DestroyRoot();
    CControlUI* GetRoot() const { return root_.get(); }
    CControlUI* FindControlByName(const std::wstring& name) const;
    CControlUI* FindControlAt(Point point) const;
    void ForEachOptionInGroup(const std::wstring& group, const std::function<void(COptionUI&)>& visit) const;

    CControlUI* GetFocus() const { return focus_; }
    void SetFocus(CControlUI* control);
    // Moves the focus to the next (or previous) control that accepts it, in reading order.
    void MoveFocus(bool forward);
    // Focus looks are shown once a key has been pressed in the window, as the system does.
    bool KeyboardCuesShown() const { return keyboardCues_; }
    void ShowKeyboardCues();
    // The tooltip of the control under the mouse; null for a tree without a window.
    const ToolTip* GetToolTip() const { return toolTip_.get(); }
    // Where the mouse was at the last mouse message, in window pixels.
    Point LastMouse() const { return lastMouse_; }

    bool SetTimer(CControlUI* control, UINT_PTR id, UINT elapse);
    void KillTimer(CControlUI* control, UINT_PTR id);

    // Tells screen readers of `event` (EVENT_OBJECT_...) on `control`, null for the whole client area.
    void NotifyAccessibility(DWORD event, const CControlUI* control) const;

    // The filters that see the window's messages before the message loop dispatches them.
    bool AddMessageFilter(IMessageFilterUI* filter) { return filters_.Add(filter); }
    bool RemoveMessageFilter(IMessageFilterUI* filter) { return filters_.Remove(filter); }

    // Mouse, keys, cursor and timer messages of the window; true when the tree handled one.
    bool HandleInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Called by controls as they join, leave, go or hide.
    void RegisterName(CControlUI* control);
    void UnregisterName(CControlUI* control);
    void ForgetControl(CControlUI* control);
    void ForgetHiddenControls(CControlUI* hidden);

private:
    void SendEvent(CControlUI* control, EventType type, WPARAM wParam = 0, LPARAM lParam = 0, wchar_t key = 0);
    void UpdateHover(Point point);
    bool HandleMouse(UINT message, LPARAM lParam);
    void OnTimer(UINT_PTR nativeId);

    HWND window_ = nullptr;
    std::unique_ptr<CControlUI> root_;
    std::map<std::wstring, CControlUI*> names_;
    CControlUI* focus_ = nullptr;
    CControlUI* hover_ = nullptr;
    CControlUI* captured_ = nullptr;
    Point lastMouse_;
    bool trackingMouse_ = false;
    bool keyboardCues_ = false;
    std::map<std::pair<CControlUI*, UINT_PTR>, UINT_PTR> timers_;
    UINT_PTR nextTimerId_ = 1;
    MessageFilters filters_;
    std::unique_ptr<ToolTip> toolTip_;
};

}  // namespace SkinUI
