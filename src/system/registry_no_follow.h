#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

// Registry keys the elevated installer opens, creates, reads or deletes without ever following a
// registry link: where a key others may write below (the application-information key is widened
// for interactive users) a user could make a link that names any key of the machine. Each key on
// the path is opened by its own name relative to its parent as the key object itself
// (REG_OPTION_OPEN_LINK), and a key that is a link stops the walk there.

// A link key carries the path of the key it stands for in its "SymbolicLinkValue" value.
bool IsRegistryLink(HKEY key);

// A key opened (or created) by a walk: the key when every key on the path is a real key, else
// empty, with `link` saying that a link stood on the path (the last error tells any other cause).
struct NoFollowKey {
    UniqueRegistryKey key;
    bool link = false;
};

// Opens `path` below `root` in `view` (KEY_WOW64_32KEY, KEY_WOW64_64KEY or 0) with `access`.
NoFollowKey OpenKeyNoFollow(HKEY root, const std::wstring& path, REGSAM access, REGSAM view);

// The same, making each missing key on the way.
NoFollowKey CreateKeyNoFollow(HKEY root, const std::wstring& path, REGSAM access, REGSAM view);
