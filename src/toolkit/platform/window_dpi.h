#pragma once

#include <windows.h>

namespace SkinUI {

// The dots per inch the window is drawn at: its own monitor's on Windows 10 (GetDpiForWindow,
// looked up at run time), else the screen's. 96 when neither can be read.
int WindowDpi(HWND window);

// The scale percentage of a DPI (100 at 96).
inline int ScalePercentOfDpi(int dpi) { return dpi > 0 ? MulDiv(dpi, 100, 96) : 100; }

}  // namespace SkinUI
