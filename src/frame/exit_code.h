#pragma once

// What setup.exe and Unstall.exe tell their callers: the codes deployment tools know from Windows
// Installer, one table for both programs (each uses the ones the README lists for it). Values are
// appended, never renumbered.
enum class ExitCode : int {
    // setup.exe: the install completed (silent), the wizard ended, or the help was shown.
    // Unstall.exe: the product was removed.
    Success = 0,
    // The wizard could not load a window layout.
    LayoutLoadFailed = 1,
    // The user cancelled (or, asked whether to uninstall, said no); what was done was undone.
    UserCancelled = 1602,
    // The install or removal failed, and what it had done was undone.
    InstallFailed = 1603,
    // The uninstaller found no install of the product to remove.
    ProductNotInstalled = 1605,
    // Another install or uninstall of the product was running, by any user; nothing was touched.
    AnotherInstallRunning = 1618,
    // The command line named an install folder the rules refuse; nothing was touched. The code
    // Windows Installer gives an invalid command-line argument.
    InvalidCommandLineArgument = 1639,
    // The product was removed but for files programs held, which go at the next restart.
    RestartRequired = 3010,
};
