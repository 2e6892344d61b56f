/*
 * Exposes a window's controls to screen readers through IAccessible. The visible controls that
 * have an accessible role are listed in the order ForEach visits them, and a control's child id is
 * its 1-based position in that list; CHILDID_SELF stands for the window's client area. The list is
 * rebuilt on each call, so an id stays valid only while the same controls are listed. Find turns a
 * VARIANT child into a control or an error for the methods that look at one child, and most calls
 * answer RPC_E_DISCONNECTED once the tree is gone.
 */
#include "toolkit/window/accessible_client.h"

#include <string>

#include "toolkit/controls/button.h"
#include "toolkit/controls/control.h"
#include "toolkit/controls/progress.h"
#include "toolkit/platform/win32_geometry.h"
#include "toolkit/window/control_tree.h"

namespace SkinUI {
namespace {

// StaticText and None both fall through to the static-text role.
LONG SystemRole(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case AccessibleRole::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
        case AccessibleRole::Link: return ROLE_SYSTEM_LINK;
        case AccessibleRole::EditableText: return ROLE_SYSTEM_TEXT;
        case AccessibleRole::ProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
        case AccessibleRole::StaticText:
        case AccessibleRole::None: break;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

// Empty text answers S_FALSE with a null string rather than an empty one, and a failed allocation
// answers E_OUTOFMEMORY.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// VariantInit clears the variant before it is set to a 32-bit integer.
void SetLong(VARIANT* out, LONG value) {
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
}

}  // namespace

// Controls that are hidden on screen or have no role are left out, so they have no child id.
std::vector<CControlUI*> AccessibleControls(const ControlTree& controls) {
    std::vector<CControlUI*> seen;
    if (CControlUI* root = controls.GetRoot()) {
        root->ForEach([&](CControlUI& control) {
            if (control.GetAccessibleRole() != AccessibleRole::None && control.IsVisibleOnScreen()) {
                seen.push_back(&control);
            }
        });
    }
    return seen;
}

// For example, the third listed control gets 3. A null, hidden or unlisted control maps to
// CHILDID_SELF, which is the client area.
LONG AccessibleChildId(const ControlTree& controls, const CControlUI* control) {
    const std::vector<CControlUI*> seen = AccessibleControls(controls);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] == control) return static_cast<LONG>(i + 1);
    }
    return CHILDID_SELF;
}

HRESULT AccessibleClient::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    // IUnknown and IDispatch are answered with the IAccessible pointer, which derives from both.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

UniqueComPtr<AccessibleClient> AccessibleClient::Create(const ControlTree& controls, HWND window) {
    UniqueComPtr<AccessibleClient> owner;
    *owner.put_void() = new AccessibleClient(controls, window);
    return owner;
}

ULONG AccessibleClient::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG AccessibleClient::Release() {
    const LONG left = InterlockedDecrement(&references_);
    // The object deletes itself when the last reference goes. The value returned comes from the
    // decrement, not from reading the freed member.
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// No type information is offered.
HRESULT AccessibleClient::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
}

CControlUI* AccessibleClient::Find(const VARIANT& child, HRESULT& result) const {
    result = S_OK;
    // A missing tree is reported before the variant is even looked at.
    if (controls_ == nullptr) {
        result = RPC_E_DISCONNECTED;
        return nullptr;
    }
    if (child.vt != VT_I4) {
        result = E_INVALIDARG;
        return nullptr;
    }
    // CHILDID_SELF returns null with S_OK, which callers take to mean the window itself.
    if (child.lVal == CHILDID_SELF) return nullptr;
    const std::vector<CControlUI*> controls = AccessibleControls(*controls_);
    // Ids outside 1 to count, negative ones included, are refused. For example, with four listed
    // controls, id 5 gives E_INVALIDARG.
    if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > controls.size()) {
        result = E_INVALIDARG;
        return nullptr;
    }
    return controls[static_cast<std::size_t>(child.lVal) - 1];
}

HRESULT AccessibleClient::get_accParent(IDispatch** parent) {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (controls_ == nullptr) return RPC_E_DISCONNECTED;
    // The parent is the window's standard accessible object, obtained from the system.
    return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT AccessibleClient::get_accChildCount(long* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (controls_ == nullptr) return RPC_E_DISCONNECTED;
    *count = static_cast<long>(AccessibleControls(*controls_).size());
    return S_OK;
}

HRESULT AccessibleClient::get_accChild(VARIANT child, IDispatch** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    HRESULT result = S_OK;
    // Find is called here only to check the id; the control it returns is not needed.
    Find(child, result);
    // Every child is a simple element, answered by this object with its child id.
    return FAILED(result) ? result : S_FALSE;
}

HRESULT AccessibleClient::get_accName(VARIANT child, BSTR* name) {
    HRESULT result = S_OK;
    const CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    // The client area is named by the window title. The buffer holds length+1 for the terminator
    // and is trimmed to what GetWindowTextW copied.
    if (control == nullptr) {
        if (name == nullptr) return E_POINTER;
        const int length = GetWindowTextLengthW(window_);
        std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
        title.resize(static_cast<std::size_t>(GetWindowTextW(window_, title.data(), length + 1)));
        return ReturnText(title, name);
    }
    // An edit's text is its value; its name is what its tooltip says it is for.
    const bool textIsValue = control->GetAccessibleRole() == AccessibleRole::EditableText;
    const std::wstring text = textIsValue ? std::wstring() : control->GetText();
    // A control with empty text falls back to its tooltip. For example, an icon button with no
    // text is named by its tooltip.
    return ReturnText(text.empty() ? control->GetToolTip() : text, name);
}

HRESULT AccessibleClient::get_accValue(VARIANT child, BSTR* value) {
    HRESULT result = S_OK;
    const CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    // The client area itself has no value.
    if (control == nullptr) return DISP_E_MEMBERNOTFOUND;
    switch (control->GetAccessibleRole()) {
        case AccessibleRole::EditableText: return ReturnText(control->GetText(), value);
        case AccessibleRole::ProgressBar: {
            const auto* bar = dynamic_cast<const CProgressUI*>(control);
            // The progress value becomes percent text, so 40 gives "40%". A ProgressBar role on a
            // control that is not a CProgressUI answers S_FALSE.
            return bar != nullptr ? ReturnText(std::to_wstring(bar->GetValue()) + L"%", value) : S_FALSE;
        }
        default: return DISP_E_MEMBERNOTFOUND;
    }
}

// Description, help and shortcut are always empty: S_FALSE, or E_POINTER for a null out pointer.
HRESULT AccessibleClient::get_accDescription(VARIANT, BSTR* description) { return ReturnText({}, description); }
HRESULT AccessibleClient::get_accHelp(VARIANT, BSTR* help) { return ReturnText({}, help); }

// Whichever out pointers are given are cleared, and no help topic is reported.
HRESULT AccessibleClient::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return S_FALSE;
}

HRESULT AccessibleClient::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) { return ReturnText({}, shortcut); }

HRESULT AccessibleClient::get_accRole(VARIANT child, VARIANT* role) {
    HRESULT result = S_OK;
    const CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    if (role == nullptr) return E_POINTER;
    // The window itself reports the client role; each control reports its mapped role.
    SetLong(role, control == nullptr ? ROLE_SYSTEM_CLIENT : SystemRole(control->GetAccessibleRole()));
    return S_OK;
}

HRESULT AccessibleClient::get_accState(VARIANT child, VARIANT* state) {
    HRESULT result = S_OK;
    const CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    if (state == nullptr) return E_POINTER;
    LONG bits = 0;
    if (control == nullptr) {
        // The client area is always focusable, and is focused only when the window has keyboard
        // focus and no control inside it does.
        bits = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == window_ && controls_->GetFocus() == nullptr) bits |= STATE_SYSTEM_FOCUSED;
    } else {
        if (!control->IsVisibleOnScreen()) bits |= STATE_SYSTEM_INVISIBLE;
        if (!control->IsEnabled()) bits |= STATE_SYSTEM_UNAVAILABLE;
        // A control is focusable only when it accepts focus and is also enabled.
        if (control->AcceptsFocus() && control->IsEnabled()) bits |= STATE_SYSTEM_FOCUSABLE;
        if (control->IsFocused()) bits |= STATE_SYSTEM_FOCUSED;
        // A selected option reads as checked for the check-box role and as pressed for any other
        // role.
        if (const auto* option = dynamic_cast<const COptionUI*>(control); option != nullptr && option->IsSelected()) {
            bits |= control->GetAccessibleRole() == AccessibleRole::CheckBox ? STATE_SYSTEM_CHECKED : STATE_SYSTEM_PRESSED;
        }
        if (control->GetAccessibleRole() == AccessibleRole::Link) bits |= STATE_SYSTEM_LINKED;
    }
    SetLong(state, bits);
    return S_OK;
}

HRESULT AccessibleClient::get_accFocus(VARIANT* focus) {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    if (controls_ == nullptr) return RPC_E_DISCONNECTED;
    // When focus is outside this window the answer is S_FALSE with an empty variant.
    if (GetFocus() != window_) return S_FALSE;
    // No focused control, or one that is not listed, gives CHILDID_SELF, which is the client area.
    SetLong(focus, AccessibleChildId(*controls_, controls_->GetFocus()));
    return S_OK;
}

HRESULT AccessibleClient::get_accSelection(VARIANT* selection) {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    // No selection is ever reported.
    return controls_ == nullptr ? RPC_E_DISCONNECTED : S_FALSE;
}

HRESULT AccessibleClient::get_accDefaultAction(VARIANT child, BSTR* action) {
    HRESULT result = S_OK;
    const CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    if (action == nullptr) return E_POINTER;
    *action = nullptr;
    // Only buttons have a default action; the client area fails the cast too. The label is one of
    // two fixed strings, chosen by whether the role is check box.
    if (dynamic_cast<const CButtonUI*>(control) == nullptr) return DISP_E_MEMBERNOTFOUND;
    return ReturnText(control->GetAccessibleRole() == AccessibleRole::CheckBox ? L"切换" : L"按下", action);
}

HRESULT AccessibleClient::accDoDefaultAction(VARIANT child) {
    HRESULT result = S_OK;
    CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    auto* button = dynamic_cast<CButtonUI*>(control);
    if (button == nullptr) return DISP_E_MEMBERNOTFOUND;
    // Activate's result decides between S_OK and E_FAIL.
    return button->Activate() ? S_OK : E_FAIL;
}

HRESULT AccessibleClient::accSelect(long flags, VARIANT child) {
    HRESULT result = S_OK;
    CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    // Only the bare take-focus flag is supported, and only for a control that accepts focus.
    // Combined flags or the client area give E_INVALIDARG.
    if (flags != SELFLAG_TAKEFOCUS || control == nullptr || !control->AcceptsFocus()) return E_INVALIDARG;
    control->SetFocus();
    return S_OK;
}

HRESULT AccessibleClient::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
    HRESULT result = S_OK;
    const CControlUI* control = Find(child, result);
    if (FAILED(result)) return result;
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    RECT area{};
    if (control == nullptr) {
        GetClientRect(window_, &area);
    } else {
        area = ToRECT(control->GetPos());
    }
    // The RECT is mapped as its two corner points from client to screen coordinates, so its width
    // and height stay the same.
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    *left = area.left;
    *top = area.top;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return S_OK;
}

HRESULT AccessibleClient::accNavigate(long direction, VARIANT start, VARIANT* end) {
    HRESULT result = S_OK;
    Find(start, result);
    if (FAILED(result)) return result;
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    // Navigation works on ids alone: first and last child from the client area, and next and
    // previous between children.
    const long count = static_cast<long>(AccessibleControls(*controls_).size());
    const long from = start.lVal;
    long to = 0;
    switch (direction) {
        // For example, with three controls: FIRSTCHILD from self gives 1 and LASTCHILD gives 3.
        // NEXT from 3 and PREVIOUS from 1 give 0, which means S_FALSE. With no controls LASTCHILD
        // also gives 0.
        case NAVDIR_FIRSTCHILD: to = from == CHILDID_SELF && count > 0 ? 1 : 0; break;
        case NAVDIR_LASTCHILD: to = from == CHILDID_SELF ? count : 0; break;
        case NAVDIR_NEXT: to = from != CHILDID_SELF && from < count ? from + 1 : 0; break;
        case NAVDIR_PREVIOUS: to = from > 1 ? from - 1 : 0; break;
        // The spatial directions are not implemented.
        default: return E_NOTIMPL;
    }
    if (to == 0) return S_FALSE;
    SetLong(end, to);
    return S_OK;
}

HRESULT AccessibleClient::accHitTest(long x, long y, VARIANT* child) {
    if (child == nullptr) return E_POINTER;
    VariantInit(child);
    if (controls_ == nullptr) return RPC_E_DISCONNECTED;
    POINT point{x, y};
    // Hit points arrive in screen coordinates and are compared in client coordinates.
    ScreenToClient(window_, &point);
    RECT client{};
    GetClientRect(window_, &client);
    // A point outside the client area answers S_FALSE and leaves the variant empty.
    if (!PtInRect(&client, point)) return S_FALSE;
    // The innermost control under the point that the reader sees, or the client area.
    const std::vector<CControlUI*> controls = AccessibleControls(*controls_);
    LONG found = CHILDID_SELF;
    // Later matches overwrite earlier ones, so the last listed control that contains the point
    // wins. Right and bottom edges are outside a control.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Rect pos = controls[i]->GetPos();
        if (point.x >= pos.left && point.x < pos.right && point.y >= pos.top && point.y < pos.bottom) {
            found = static_cast<LONG>(i + 1);
        }
    }
    SetLong(child, found);
    return S_OK;
}

}  // namespace SkinUI
