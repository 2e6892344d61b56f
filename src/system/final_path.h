#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Paths as the file system itself names them, read from handles: whatever spelling a path was
// given in (".", "..", short 8.3 names, letter case, "\\?\", links on the way), the answer is the
// one name of the place it leads to.

// The path of what `opened` reached, in the extended-length form the system gives
// ("\\?\C:\...", "\\?\UNC\server\share\..."), read with grow-and-retry; empty when it cannot tell.
std::wstring FinalPathOfHandle(HANDLE opened);

// `path` (absolute) as the file system names it: its nearest existing ancestor opened (links
// followed) and named by its handle, the not-yet-existing rest appended as given, in the plain
// form without "\\?\". Nothing when the path cannot be made absolute, nothing on it can be
// opened, or opening fails for another reason than absence; the last error then tells why.
std::optional<std::wstring> TryResolveFinalPath(const std::wstring& path);

// An existing `path` with every short 8.3 name in it written out long, links not followed; as
// given when it does not exist or the system cannot tell.
std::wstring WithLongNames(const std::wstring& path);
