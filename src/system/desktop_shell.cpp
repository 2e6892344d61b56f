/*
 * Holds the BSTR constructor of ScopedVariant and the walk from the shell's window list to the
 * desktop's IShellDispatch2. Each step is a COM query whose failure returns an empty DesktopShell.
 * The folder picker and the desktop-user start then use its dispatch.
 */
#include "system/desktop_shell.h"

#include <exdisp.h>
#include <servprov.h>
#include <shlguid.h>
#include <shlobj.h>

// A failed allocation leaves vt as VT_BSTR with a null string, which holdsText reports as false.
ScopedVariant::ScopedVariant(const std::wstring& text) : ScopedVariant() {
    value_.vt = VT_BSTR;
    value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

DesktopShell ReachDesktopShell() {
    UniqueComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.put_void()))) {
        return {};
    }
    // Both are left VT_EMPTY: SWC_DESKTOP asks for the desktop window itself rather than one found
    // by location.
    ScopedVariant desktopLocation;
    ScopedVariant noRoot;
    long window = 0;
    UniqueComPtr<IDispatch> desktop;
    // Compared with S_OK rather than tested with FAILED, because S_FALSE, a success code, is
    // returned when no window matches.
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
    // processId is filled only once an IShellDispatch2 was found, and it stays 0 otherwise.
    DesktopShell shell;
    shell.dispatch = application.Query<IShellDispatch2>(IID_IShellDispatch2);
    // The window number the shell gives is the desktop's window handle.
    if (shell.dispatch) GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<LONG_PTR>(window)), &shell.processId);
    return shell;
}
