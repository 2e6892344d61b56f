#include "system/desktop_user_start.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "base/unique_com.h"

namespace {

// A VARIANT cleared exactly once (its string, when it holds one, freed with it).
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&value_); }
    explicit ScopedVariant(const std::wstring& text) : ScopedVariant() {
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    explicit ScopedVariant(long number) : ScopedVariant() {
        value_.vt = VT_I4;
        value_.lVal = number;
    }
    ~ScopedVariant() { VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    VARIANT* get() { return &value_; }
    const VARIANT& value() const { return value_; }
    bool holdsText() const { return value_.vt != VT_BSTR || value_.bstrVal != nullptr; }

private:
    VARIANT value_;
};

// The desktop shell's automation object: from the desktop's window among the shell's windows,
// through its browser and its active view's background, to the shell application behind it. Empty
// when any step has no answer.
UniqueComPtr<IShellDispatch2> DesktopShellDispatch() {
    UniqueComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.put_void()))) {
        return {};
    }
    ScopedVariant desktopLocation;
    ScopedVariant noRoot;
    long window = 0;
    UniqueComPtr<IDispatch> desktop;
    if (windows->FindWindowSW(desktopLocation.get(), noRoot.get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              reinterpret_cast<IDispatch**>(desktop.put_void())) != S_OK ||
        !desktop) {
        return {};
    }
    const auto services = desktop.Query<IServiceProvider>(IID_IServiceProvider);
    UniqueComPtr<IShellBrowser> browser;
    if (!services ||
        FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.put_void())) || !browser) {
        return {};
    }
    UniqueComPtr<IShellView> view;
    if (FAILED(browser->QueryActiveShellView(reinterpret_cast<IShellView**>(view.put_void()))) || !view) return {};
    UniqueComPtr<IDispatch> background;
    if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void())) || !background) return {};
    const auto folderView = background.Query<IShellFolderViewDual>(IID_IShellFolderViewDual);
    UniqueComPtr<IDispatch> application;
    if (!folderView || FAILED(folderView->get_Application(reinterpret_cast<IDispatch**>(application.put_void()))) ||
        !application) {
        return {};
    }
    return application.Query<IShellDispatch2>(IID_IShellDispatch2);
}

}  // namespace

bool StartAsDesktopUser(const std::wstring& program, const std::wstring& arguments, int show) {
    const UniqueComPtr<IShellDispatch2> shell = DesktopShellDispatch();
    if (!shell) return false;
    const std::size_t separator = program.find_last_of(L'\\');
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : program.substr(0, separator);
    BSTR file = SysAllocStringLen(program.data(), static_cast<UINT>(program.size()));
    if (file == nullptr) return false;
    // An empty VARIANT, not an empty text, stands for "no arguments".
    ScopedVariant programArguments = arguments.empty() ? ScopedVariant() : ScopedVariant(arguments);
    ScopedVariant workingFolder(folder);
    ScopedVariant verb(std::wstring(L"open"));
    ScopedVariant shown(static_cast<long>(show));
    const bool started = programArguments.holdsText() && workingFolder.holdsText() && verb.holdsText() &&
                         SUCCEEDED(shell->ShellExecute(file, programArguments.value(), workingFolder.value(),
                                                       verb.value(), shown.value()));
    SysFreeString(file);
    return started;
}
