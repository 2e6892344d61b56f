#pragma once

#include <windows.h>
#include <oleacc.h>

#include <vector>

#include "base/unique_com.h"

namespace SkinUI {

class CControlUI;
class ControlTree;

// The controls a screen reader sees, in tree order: every control on screen whose role is not
// None. A control's child id is its position here plus one (CHILDID_SELF is the client area).
std::vector<CControlUI*> AccessibleControls(const ControlTree& controls);
LONG AccessibleChildId(const ControlTree& controls, const CControlUI* control);

// The window's client area as a screen reader sees it (MSAA; UI Automation reaches it through the
// system's proxy). Our controls have no windows of their own, so each is a simple element of this
// object: a name (its text, or its tooltip), a role, a state and a location. Handed out from
// WM_GETOBJECT; readers may hold it after the window is gone, so the window disconnects it and
// from then on every question fails with RPC_E_DISCONNECTED.
class AccessibleClient final : public IAccessible {
public:
    // A new object with its one reference held by the owner returned.
    static UniqueComPtr<AccessibleClient> Create(const ControlTree& controls, HWND window);
    AccessibleClient(const AccessibleClient&) = delete;
    AccessibleClient& operator=(const AccessibleClient&) = delete;

    void Disconnect() { controls_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; readers call the IAccessible methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    AccessibleClient(const ControlTree& controls, HWND window) : controls_(&controls), window_(window) {}
    ~AccessibleClient() = default;
    // The control a child id names; null for CHILDID_SELF. `result` is S_OK, E_INVALIDARG for an
    // id naming nothing, or RPC_E_DISCONNECTED once the window is gone.
    CControlUI* Find(const VARIANT& child, HRESULT& result) const;

    LONG references_ = 1;
    const ControlTree* controls_;
    HWND window_;
};

}  // namespace SkinUI
