#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "system/security_ids.h"

// Gives the group Everyone full access to one file or folder: an explicit access-allowed entry
// (GENERIC_ALL, inherited by files and folders below) placed after the object's other explicit
// entries and before its inherited ones, replacing any explicit Everyone entry it had. The
// descriptor's protection from inheritance and its auto-inherit state are kept. True when the
// new access list was written; a failure prints the failing call and its error on standard
// output and leaves the object as it was.
bool GrantEveryoneFullAccess(const std::wstring& path, const SecurityId& everyone);

// The same through an open handle to the object, which needs READ_CONTROL and WRITE_DAC access:
// a file can be opened as it is written, with no path looked up again.
bool GrantEveryoneFullAccess(HANDLE object, const SecurityId& everyone);

// Gives Everyone full access to `folder` and to every file and folder below it, each folder
// before its contents. Files already opened are passed over: those named in `openedFiles`, and
// every file below a folder named there (paths relative to `folder`, compared without regard to
// case); every folder is opened all the same. Links (symbolic links, junctions, mount points) are
// neither changed nor entered: what they lead to lies outside the tree, and a user who may write
// in the folder could otherwise have the elevated installer open any folder of the system to
// everyone. Paths longer than MAX_PATH are reached in their extended-length form. Objects that
// cannot be changed are skipped. Always true.
bool GrantEveryoneAccessToTree(const std::wstring& folder, const std::vector<std::wstring>& openedFiles = {});
