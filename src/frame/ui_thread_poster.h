#pragma once

#include <functional>

// Carries a closure from a worker thread (the install's or the removal's) to the UI thread, where
// it runs inside the message loop. The engine only declares the shape; the program provides the
// function (PostToUiThread), so the engine never depends on how the UI thread is reached.
using UiThreadPoster = void (*)(std::function<void()> closure);
