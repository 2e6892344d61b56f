#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The folder browser, owned by `owner` and opened at `current`: the product folder below the
// folder picked, or nothing when the user cancelled (or the pick has no file-system path).
std::optional<std::wstring> BrowseForInstallFolder(HWND owner, const std::wstring& current);

// The typed install folder, normalised, when the rules accept it; otherwise says why in a message
// box owned by `owner` and gives nothing.
std::optional<std::wstring> AcceptTypedInstallFolder(HWND owner, const std::wstring& typed);
