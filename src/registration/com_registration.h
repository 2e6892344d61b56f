#pragma once

#include <string>

// Registers or unregisters a COM server DLL through the system's regsvr32. Always 1.
int RegisterComServer(const std::wstring& dllPath);
int UnregisterComServer(const std::wstring& dllPath);
