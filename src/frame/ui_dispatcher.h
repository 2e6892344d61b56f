#pragma once

#include <functional>

#include "base/unique_resource.h"

// The one bridge from worker threads to the UI thread, for both programs: closures posted here run
// on the UI thread, inside its message loop, in the order they were posted. They wait in a queue
// of their own; the window is only woken, so no message carries anything a lost message would
// leak. Without a live dispatcher window (silent mode, or after wind-down) a posted closure never
// runs and is freed at once.

// Owns the dispatcher window: while it lives, PostToUiThread posts to it. Made and destroyed on
// the UI thread; one at a time.
class UiDispatchWindow {
public:
    UiDispatchWindow();
    // Stops accepting closures, then destroys the window; what is still queued is freed unrun.
    ~UiDispatchWindow();
    UiDispatchWindow(const UiDispatchWindow&) = delete;
    UiDispatchWindow& operator=(const UiDispatchWindow&) = delete;

    // Runs the closures still queued; called once the message loop has ended.
    void Drain();

private:
    UniqueWindow window_;
};

// Matches UiThreadPoster.
void PostToUiThread(std::function<void()> closure);
