#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The folder browser, owned by `owner` and opened at `current`: the product folder below the
// folder picked, as AcceptInstallFolder gives it, or nothing when the user cancelled, the pick has
// no file-system path or the rules refuse it (a message box then said why).
std::optional<std::wstring> BrowseForInstallFolder(HWND owner, const std::wstring& current);

// A typed or picked install folder as the file system names it, when the install folder rules
// accept it; otherwise says why in Chinese in a message box owned by `owner` and gives nothing.
std::optional<std::wstring> AcceptInstallFolder(HWND owner, const std::wstring& candidate);
