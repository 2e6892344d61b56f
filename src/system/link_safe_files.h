#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

// File operations for trees that other users may write in. Whatever stands at a path is judged
// by the handle opened on it — never following a symbolic link, junction or mount point — and a
// folder is held open without delete sharing while it is used, so it cannot be swapped for a
// link between the check and the use.

// What stands at a path, as the handle opened on the name itself (not on where a link leads) says.
enum class EntryKind { Missing, File, Folder, Link };

EntryKind InspectEntry(const std::wstring& path);

// Opens the folder at `path` when it is a real folder, not a link, and holds it: while the owner
// lives the folder cannot be renamed, deleted or replaced. `access` is what the handle may do
// besides holding. Invalid for a link, a file or nothing.
UniqueFileHandle HoldRealFolder(const std::wstring& path, DWORD access = FILE_READ_ATTRIBUTES);

// Renames what stands at `path` — a link itself, never what it leads to; a folder without entering
// it — to a new name beside it that nothing else uses ("<path>.set-aside-<random>"), so that it is
// kept as it was but never taken for what its name says. The new path; empty when it could not be
// renamed.
std::wstring SetAside(const std::wstring& path);

// Removes what stands at `path`: a link is removed itself (never what it leads to); a real
// folder with everything below it, each folder held while it is emptied; read-only files too.
// True when nothing is left at `path`.
bool RemoveTreeNoFollow(const std::wstring& path);

// Writes all of `text` to a file as UTF-16 and flushes it to the disk before returning, so a
// record written before an action survives a power cut after it. False on any failure.
bool AppendAndFlush(HANDLE file, const std::wstring& text);
