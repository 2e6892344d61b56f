#pragma once

#include <string>

// Getting a file out of the way when it cannot be deleted because a program holds it: the file
// is renamed to a free ".remove" name (".remove", ".remove1", ...) and Windows is asked to delete
// that name at the next restart. Nothing here reports an error; a file that stays in place shows
// itself when its name is next created.

// True when the file was deleted; otherwise renames it aside in place and returns false.
bool DeleteOrRenameAside(const std::wstring& path);

// Renames `path` to "<path>.remove[N]" (12 names tried) and schedules that name for deletion at
// restart. A path that already holds ".remove" is scheduled itself and not renamed again.
void RenameAsideInPlace(const std::wstring& path);
