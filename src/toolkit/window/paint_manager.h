#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/unique_com.h"
#include "toolkit/attributes/system_colors.h"
#include "toolkit/layout/geometry.h"
#include "toolkit/platform/gdi_owners.h"
#include "toolkit/render/decoded_image.h"
#include "toolkit/render/gdi_surface.h"
#include "toolkit/window/paint_resources.h"
#include "toolkit/window/tool_tip.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

class AccessibleClient;
class CControlUI;
class COptionUI;

// The window-level attributes of a layout's root "Window" element.
struct WindowAttributes {
    Size initSize;
    Rect sizeBox;
    Rect caption;
    Size roundCorner;
    Size minInfo;
    Size maxInfo;
    std::uint32_t defaultFontColor = 0xFF000000;
    std::uint32_t disabledFontColor = 0xFFA7A6AA;
    std::uint32_t linkFontColor = 0xFF0000FF;
    std::uint32_t linkHoverFontColor = 0xFFD3215F;
    std::uint32_t selectedColor = 0xFFBAE4FF;
    // Attributes kept for the window without an effect of their own (opacity, shadows, ...).
    std::map<std::wstring, std::wstring> stored;
};

// The control manager of one window: owns its control tree, routes the window's input to the
// controls, paints them with the window's paint resources (fonts, images, default attribute
// lists and styles, which it offers on their behalf), and delivers notifications to the
// window's receivers. Its static part holds the process-wide
// resource settings: module, resource folder, the skin archive and the resource index.
class CPaintManagerUI : public SurfaceResources {
public:
    CPaintManagerUI();
    ~CPaintManagerUI() override;
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Process-wide resource settings.
    static void SetInstance(HINSTANCE instance);
    static HINSTANCE GetInstance();
    static std::wstring GetExecutableFolder();
    static void SetResourceFolder(const std::wstring& folder);
    // Only the first call has an effect; `buffer` must stay alive for the rest of the run.
    static void SetResourceZipBuffer(const void* buffer, std::size_t length, const char* password);
    // Reads the resource index (normally "res.xml"); false when it cannot be read.
    static bool LoadResourceIndex(const std::wstring& fileName, const wchar_t* resourceType);
    // The message loop of the UI thread; returns the code of WM_QUIT.
    static int RunMessageLoop();
    // One message through the filters of its window and its parents; true when one consumed it.
    static bool TranslateMessage(const MSG& msg);

    // Binds the manager to its window (null for a manager that only paints, as in tests).
    void Init(HWND window);
    HWND GetPaintWindow() const { return window_; }
    bool IsWindowEnabled() const;
    int ScalePercent() const override { return painting_.ScalePercent(); }
    void SetScalePercent(int scale);

    // Makes `root` the window's content (taking ownership) and initialises every control in it.
    bool AttachRoot(CControlUI* root);
    CControlUI* GetRoot() const { return root_.get(); }
    CControlUI* FindControlByName(const std::wstring& name) const;
    CControlUI* FindControlAt(Point point) const;
    void ForEachOptionInGroup(const std::wstring& group, const std::function<void(COptionUI&)>& visit) const;

    // Notifications: synchronous ones go at once to the control's hook and then to every
    // receiver in order; asynchronous ones are queued and delivered from the message loop.
    void SendNotification(CControlUI* control, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                          bool async = false);
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);

    // Focus, timers and repainting.
    CControlUI* GetFocus() const { return focus_; }
    void SetFocus(CControlUI* control);
    // Moves the focus to the next (or previous) control that accepts it, in reading order.
    void MoveFocus(bool forward);
    // The system's colours while high contrast is on, which painting then uses in place of the
    // skin's; null otherwise. Read when the window is bound and again when the setting changes.
    const SystemColors* HighContrast() const { return highContrast_ ? &*highContrast_ : nullptr; }
    void SetHighContrast(std::optional<SystemColors> colors);

    // Tells screen readers of `event` (EVENT_OBJECT_...) on `control`, null for the whole client area.
    void NotifyAccessibility(DWORD event, const CControlUI* control) const;

    // The tooltip of the control under the mouse; null for a manager without a window.
    const ToolTip* GetToolTip() const { return toolTip_.get(); }
    // Focus looks are shown once a key has been pressed in the window, as the system does.
    bool KeyboardCuesShown() const { return keyboardCues_; }
    void ShowKeyboardCues();
    bool SetTimer(CControlUI* control, UINT_PTR id, UINT elapse);
    void KillTimer(CControlUI* control, UINT_PTR id);
    void Invalidate(const Rect& area);
    void NeedLayout();
    // Lays out now if anything asked for it.
    void UpdateLayout();
    // Paints `area` of the control tree onto a canvas whose top-left is the window's.
    void PaintTo(Canvas& canvas, const Rect& area);

    // Everything the window's own messages need: returns true when the manager handled one.
    bool MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Resource declarations of the layouts.
    void AddFont(int id, const FontDeclaration& font, bool shared) { painting_.AddFont(id, font, shared); }
    void SetDefaultFont(const FontDeclaration& font, bool shared) { painting_.SetDefaultFont(font, shared); }
    void AddDefaultAttributeList(const std::wstring& elementName, const std::wstring& list, bool shared) {
        painting_.AddDefaultAttributeList(elementName, list, shared);
    }
    const std::wstring* GetDefaultAttributeList(const std::wstring& elementName) const {
        return painting_.GetDefaultAttributeList(elementName);
    }
    void AddStyle(const std::wstring& name, const std::wstring& list, bool shared) { painting_.AddStyle(name, list, shared); }
    const std::wstring* FindStyle(std::wstring_view name) const { return painting_.FindStyle(name); }
    // Images are kept per window whether or not their declaration is shared.
    void PreloadImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask, bool) {
        painting_.PreloadImage(name, resourceType, mask);
    }
    bool AddFontFile(const std::wstring& fileName) { return painting_.AddFontFile(fileName); }
    WindowAttributes& Attributes() { return attributes_; }
    const WindowAttributes& Attributes() const { return attributes_; }
    std::uint32_t DefaultFontColor() const { return attributes_.defaultFontColor; }
    std::uint32_t DefaultDisabledColor() const { return attributes_.disabledFontColor; }

    // Text measuring for layout and the edit caret.
    Size MeasureText(std::wstring_view text, int font, unsigned style, int maxWidth) {
        return painting_.MeasureText(text, font, style, maxWidth);
    }
    int FontHeight(int font) { return painting_.FontHeight(font); }
    // The width of the text up to and including each character.
    std::vector<int> CharacterOffsets(std::wstring_view text, int font) { return painting_.CharacterOffsets(text, font); }

    // SurfaceResources.
    const DecodedImage* FindImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask) override {
        return painting_.FindImage(name, resourceType, mask);
    }
    HFONT FontFor(int id) override { return painting_.FontFor(id); }
    std::uint64_t ImageSet() const override { return painting_.ImageSet(); }

    // Called by controls.
    void RegisterName(CControlUI* control);
    void UnregisterName(CControlUI* control);
    void ReleaseControl(CControlUI* control);
    void ForgetHiddenControls(CControlUI* hidden);

private:
    void DeliverQueuedNotifications();
    void Deliver(TNotifyUI& msg);
    void SendEvent(CControlUI* control, EventType type, WPARAM wParam = 0, LPARAM lParam = 0, wchar_t key = 0);
    void UpdateHover(Point point);
    bool HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND window_ = nullptr;
    std::unique_ptr<CControlUI> root_;
    std::map<std::wstring, CControlUI*> names_;
    std::vector<INotifyUI*> notifiers_;
    std::vector<IMessageFilterUI*> filters_;
    std::deque<TNotifyUI> queued_;
    CControlUI* focus_ = nullptr;
    CControlUI* hover_ = nullptr;
    CControlUI* captured_ = nullptr;
    Point lastMouse_;
    bool trackingMouse_ = false;
    bool needLayout_ = false;
    bool firstPaintDone_ = false;
    bool keyboardCues_ = false;
    std::optional<SystemColors> highContrast_;
    std::map<std::pair<CControlUI*, UINT_PTR>, UINT_PTR> timers_;
    UINT_PTR nextTimerId_ = 1;
    WindowPaintResources painting_;
    WindowAttributes attributes_;
    std::unique_ptr<Canvas> paintCanvas_;
    std::unique_ptr<ToolTip> toolTip_;
    // Made at a screen reader's first question; readers may hold it after the window is gone.
    UniqueComPtr<AccessibleClient> accessible_;
};

}  // namespace SkinUI
