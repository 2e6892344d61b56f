#pragma once

#include <optional>
#include <string>

// A shell folder named by its CSIDL, as the shell reports it (it is never created here); empty
// when the system cannot tell.
std::optional<std::wstring> TryGetSpecialFolder(int csidl);
