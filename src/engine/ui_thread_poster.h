#pragma once

#include <functional>

// Carries a closure from the install thread to the UI thread, where it runs inside the message
// loop. The engine only declares the shape; the program's shell provides the function, so the
// engine never depends on how the UI thread is reached.
using UiThreadPoster = void (*)(std::function<void()> closure);
