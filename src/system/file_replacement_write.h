#pragma once

#include <functional>
#include <string>

// Rewriting a file in a folder others can write to (the install folder, open to every user once
// installed). A name there may be a second name (a hard link) of a file elsewhere, a system file
// among them, which a user made while the folder was open: writing in place, or clearing an
// attribute, through that name would change the other file. So the file is never written in
// place: the new content goes into a new file beside it, which `fill` writes (it is given the new
// file's path, created empty, and answers whether it succeeded), and that file then takes the old
// one's name, which replaces the name, never a linked file's content. A name that is read-only
// and has a second name is refused: its attribute would be cleared for both. False, with nothing
// changed and the new file gone, when the file could not be replaced; a link (junction, symbolic
// link) standing at the name is never followed, and refused.
bool RewriteByNewName(const std::wstring& path, const std::function<bool(const std::wstring& newFile)>& fill);
