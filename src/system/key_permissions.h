#pragma once

#include <windows.h>

#include <string>

// Replaces the access list of the key `subKeyPath` under `rootKey`, and of every key below it,
// with one entry giving interactive users full access. For a key the installer may change the
// permissions of but not open otherwise. Keys are opened in this process's own registry view.
// True when every key was handled; false at the first key that could not be opened or changed
// (keys already changed stay changed).
bool GrantKeyAccessRecursive(HKEY rootKey, const std::wstring& subKeyPath);
