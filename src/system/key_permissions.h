#pragma once

#include <windows.h>

#include <string>

// Adds to the access list of the key `subKeyPath` under `rootKey`, and of every key below it, an
// entry letting interactive users read and set its values (not make subkeys or links, not change
// the list; nothing inherited by keys made later); every other entry stays (the
// administrators and the system keep theirs). For a key the installer may change the permissions
// of but not open otherwise. Keys are opened in this process's own registry view, each as the key
// itself: a registry link is left as it is and never entered, so the widening cannot reach a key
// elsewhere that someone linked in. True when every key was widened; false when one was a link
// or could not be opened or changed (the others are widened all the same).
bool GrantKeyAccessRecursive(HKEY rootKey, const std::wstring& subKeyPath);
