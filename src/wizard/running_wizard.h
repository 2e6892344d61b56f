#pragma once

// The window class of the wizard's main window, by which another copy of setup.exe finds it.
inline constexpr wchar_t kWizardWindowClass[] = L"Nuvestra";

// Tells the user that an install is already running, then brings that install's wizard window to
// the front (restored when minimised) when one is open on this desktop; a silent install has none.
void ReportInstallAlreadyRunning();
