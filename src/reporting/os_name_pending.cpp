// Stands in for the operating-system name until the registration code provides it; remove this
// file when src/registration/os_name.cpp defines GetOsName.
#include <string>

#include "reporting/machine_width.h"

std::wstring GetOsName() { return NativeMachineWidth() == 64 ? L"Unknow_64" : L"Unknow_32"; }
