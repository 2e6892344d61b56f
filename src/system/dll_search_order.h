#pragma once

// Makes every DLL the process loads from now on come from the system folder only, never from the
// program's own folder or the current one — setup.exe is often run elevated from a downloads
// folder that others can write to. Systems without the call keep their search order, minus the
// current folder where that can be removed. DLLs the program delay-loads are taken from the
// system folder by full path on every system.
void RestrictDllSearchToSystemFolder();
