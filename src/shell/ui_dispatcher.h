#pragma once

#include <functional>

// The one bridge from worker threads to the UI thread: closures posted here run on the UI thread,
// inside its message loop, in the order they were posted. Without a live dispatcher window (silent
// mode, or after wind-down) a posted closure never runs and is freed at once.

void CreateDispatchWindow();
void PostToUiThread(std::function<void()> closure);
// Runs the closures still queued for the dispatcher; called once the message loop has ended.
void DrainDispatchQueue();
void DestroyDispatchWindow();
