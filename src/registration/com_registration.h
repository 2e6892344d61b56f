#pragma once

#include <string>

// Registers or unregisters a COM server DLL by running the system's regsvr32 silently, and waits
// (a bounded time) for it to finish, so an unregistration and the registration after it never
// overlap. Nothing runs when the system folder or its regsvr32 cannot be found. Nothing is
// returned: a failed registration leaves the DLL as it was and is not reported.
void RegisterComServer(const std::wstring& dllPath);
void UnregisterComServer(const std::wstring& dllPath);
