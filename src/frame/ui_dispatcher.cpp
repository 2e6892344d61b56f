#include "frame/ui_dispatcher.h"

#include <windows.h>

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

namespace {

constexpr UINT kRunQueuedMessage = WM_USER + 2;
constexpr wchar_t kClassName[] = L"Nuvestra_UITask_Dispatch_Class";
constexpr wchar_t kWindowName[] = L"Nuvestra_UITask_Dispatch_Window";

// The live dispatcher window and the closures waiting for it, shared by every posting thread.
struct DispatchQueue {
    std::mutex mutex;
    HWND window = nullptr;
    std::deque<std::function<void()>> closures;
};

DispatchQueue& Queue() {
    static DispatchQueue queue;
    return queue;
}

std::deque<std::function<void()>> TakeQueued() {
    DispatchQueue& queue = Queue();
    const std::lock_guard lock(queue.mutex);
    return std::exchange(queue.closures, {});
}

void Run(const std::function<void()>& closure) {
    // An exception cannot unwind through the system's frames that called the window procedure;
    // one report that fails is dropped, and the program goes on.
    try {
        if (closure) closure();
    } catch (const std::exception& failure) {
        OutputDebugStringA("ui dispatcher: a posted task failed: ");
        OutputDebugStringA(failure.what());
        OutputDebugStringA("\n");
    } catch (...) {
        OutputDebugStringA("ui dispatcher: a posted task failed\n");
    }
}

// Runs what is queued now; what is posted meanwhile wakes the window again.
void RunQueued() {
    for (const std::function<void()>& closure : TakeQueued()) Run(closure);
}

LRESULT CALLBACK DispatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunQueuedMessage) {
        RunQueued();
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
    DispatchQueue& queue = Queue();
    const std::lock_guard lock(queue.mutex);
    queue.window = window_.get();
}

UiDispatchWindow::~UiDispatchWindow() {
    // Posting stops before the window goes; what is still queued is let go here, outside the lock,
    // since letting go of what a closure holds may post again.
    std::deque<std::function<void()>> unrun;
    {
        DispatchQueue& queue = Queue();
        const std::lock_guard lock(queue.mutex);
        if (queue.window == window_.get()) queue.window = nullptr;
        unrun.swap(queue.closures);
    }
}

void UiDispatchWindow::Drain() {
    if (!window_) return;
    RunQueued();
}

void PostToUiThread(std::function<void()> closure) {
    DispatchQueue& queue = Queue();
    std::unique_lock lock(queue.mutex);
    // Posting to no window would queue the closure for nobody: it is let go at once.
    if (queue.window == nullptr) {
        lock.unlock();
        return;
    }
    queue.closures.push_back(std::move(closure));
    const HWND window = queue.window;
    lock.unlock();
    // A wake-up that cannot be posted (the thread's queue is full) leaves the closure queued for
    // the next one, or for the drain.
    PostMessageW(window, kRunQueuedMessage, 0, 0);
}
