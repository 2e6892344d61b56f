#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// Reading text from the registry, keys opened for reading only. `view` selects the registry view
// (KEY_WOW64_32KEY, KEY_WOW64_64KEY, or 0 for this process's own).

// The value `name` of the key `path` under `root` when it is text (REG_SZ, or REG_EXPAND_SZ with
// its environment references expanded), read whole however long it is and cut at its first null;
// nothing when the key or value is missing or holds anything else.
std::optional<std::wstring> TryReadRegistryText(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view);

// The names of the subkeys of the key `path` under `root`; empty when it cannot be opened.
std::vector<std::wstring> RegistrySubkeyNames(HKEY root, const std::wstring& path, REGSAM view);
