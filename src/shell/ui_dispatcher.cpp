#include "shell/ui_dispatcher.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <memory>

namespace {

constexpr UINT kRunClosureMessage = WM_USER + 2;
constexpr wchar_t kClassName[] = L"Nuvestra_UITask_Dispatch_Class";
constexpr wchar_t kWindowName[] = L"Nuvestra_UITask_Dispatch_Window";

// The live dispatcher window, written by its owner on the UI thread; read by any posting thread.
std::atomic<HWND> dispatchWindow{nullptr};

LRESULT CALLBACK DispatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunClosureMessage) {
        const std::unique_ptr<std::function<void()>> closure(reinterpret_cast<std::function<void()>*>(lParam));
        // An exception cannot unwind through the system's frames that called this procedure;
        // one report that fails is dropped, and the wizard goes on.
        try {
            if (closure && *closure) (*closure)();
        } catch (const std::exception& failure) {
            OutputDebugStringA("ui dispatcher: a posted task failed: ");
            OutputDebugStringA(failure.what());
            OutputDebugStringA("\n");
        } catch (...) {
            OutputDebugStringA("ui dispatcher: a posted task failed\n");
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

UiDispatchWindow::UiDispatchWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DispatchWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = GetCursor();
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    window_.reset(CreateWindowExW(0, kClassName, kWindowName, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr));
    dispatchWindow = window_.get();
}

UiDispatchWindow::~UiDispatchWindow() {
    // Posting stops before the window goes, so no closure is queued to a window being destroyed.
    HWND ours = window_.get();
    dispatchWindow.compare_exchange_strong(ours, nullptr);
    if (!window_) return;
    // Closures still queued would be lost with the window's messages, and what they hold with them.
    MSG message;
    while (PeekMessageW(&message, window_.get(), kRunClosureMessage, kRunClosureMessage, PM_REMOVE)) {
        delete reinterpret_cast<std::function<void()>*>(message.lParam);
    }
}

void UiDispatchWindow::Drain() {
    if (!window_) return;
    MSG message;
    while (PeekMessageW(&message, window_.get(), WM_USER + 1, kRunClosureMessage, PM_REMOVE)) DispatchMessageW(&message);
}

void PostToUiThread(std::function<void()> closure) {
    const HWND window = dispatchWindow.load();
    // Posting to a null window would queue the closure for this thread, which never reads it.
    if (window == nullptr) return;
    auto owned = std::make_unique<std::function<void()>>(std::move(closure));
    if (PostMessageW(window, kRunClosureMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) owned.release();
}
