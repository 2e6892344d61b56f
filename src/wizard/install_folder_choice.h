#pragma once

#include <windows.h>

#include <optional>
#include <string>

// A typed install folder, or one the folder browser answered, as the file system names it, when
// the install folder rules accept it; otherwise says why in Chinese in a message box owned by
// `owner` and gives nothing.
std::optional<std::wstring> AcceptInstallFolder(HWND owner, const std::wstring& candidate);
