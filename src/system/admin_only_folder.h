#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

// Folders that only administrators can change: the installer's records (its journals, its crash
// dumps) and the folders an install stages and keeps replaced files in. The elevated installer
// reads and acts on what they hold, so nobody else may have put it there.
//
// Such a folder's access list is explicit and protected (nothing inherited from its parent):
// Administrators and SYSTEM have full access, inherited by everything made in it; its owner is
// Administrators.

// True when the folder (or file) open at `object` (with READ_CONTROL) is owned by Administrators,
// SYSTEM or the administrator running this process, and no entry of its access list — inherited
// ones included, so nothing its parent lets others do reaches it — lets anyone else in. (The
// protection from inheritance is not asked for: Wine never reports it, and the entries themselves
// are what decides who may act. Wine reports its own user's entry and owner on every object,
// hence that user is accepted; on Windows it is the administrator, whom no ordinary user can act
// as.)
bool IsAdminOnly(HANDLE object);

// Makes a new folder at `path` with the administrators-only access list and holds it open without
// delete sharing, so it cannot be renamed or swapped for a link while the owner lives. Fails (an
// invalid owner, the last error set) when anything already stands at `path`: a folder is never
// reused.
UniqueFileHandle MakeAdminOnlyFolder(const std::wstring& path);

// Makes the folder at `path` and every missing folder above it, each closed to everyone but
// Administrators and SYSTEM from its making (nothing inherited from its parent): the folder itself
// administrators-only, the parents on the way readable by users but changed by nobody else. So no
// ordinary user can plant anything in a folder the install makes, however open its parent is,
// until the install opens the folder itself at its end. True when the folder is there on return.
bool MakeFoldersClosedToOthers(const std::wstring& path);

// Creates a new file at `path` (never an existing one, never through a link) with the
// administrators-only access list, opened with `access` and `share`. In an administrators-only
// folder a file would inherit that list anyway; giving it explicitly keeps it so on a system that
// does not pass lists on (Wine).
UniqueFileHandle CreateAdminOnlyFile(const std::wstring& path, DWORD access, DWORD share);

// The administrators-only folder at `path`, held as MakeAdminOnlyFolder holds it. A folder already
// there is used only when it is a real folder (not a link) that IsAdminOnly accepts, judged through
// a handle opened on the name itself; anything else standing at `path` is set aside (renamed, never
// entered or deleted, and the log says so) and the folder is made anew. Invalid when it can be
// neither used nor made.
UniqueFileHandle HoldAdminOnlyFolder(const std::wstring& path);
