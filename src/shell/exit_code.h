#pragma once

// What setup.exe tells its caller. Values are appended, never renumbered.
enum class ExitCode : int {
    Success = 0,
    // The wizard could not load a window layout.
    LayoutLoadFailed = 1,
    // A silent install that did not complete; deployment tools read 1603 as "install failed".
    InstallFailed = 1603,
    // Another install of the product was running, on this machine, by any user; nothing was touched.
    AnotherInstallRunning = 1618,
};
