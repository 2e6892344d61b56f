#pragma once

#include <windows.h>

// Gives the window the program's own icon for its title bar, taskbar button and Alt+Tab, at the
// sizes the system draws them. Nothing changes when the program carries no icon.
void ShowProgramIcon(HWND window);
