#pragma once

#include <windows.h>

#include <string>

#include "system/security_ids.h"

// Gives the group Everyone full access to one file or folder through an open handle to it, which
// needs READ_CONTROL and WRITE_DAC access: an explicit access-allowed entry (GENERIC_ALL,
// inherited by files and folders below) placed after the object's other explicit entries and
// before its inherited ones, replacing any explicit Everyone entry it had. The descriptor's
// protection from inheritance and its auto-inherit state are kept. True when the new access list
// was written; a failure prints the failing call and its error on standard output and leaves the
// object as it was.
bool GrantEveryoneFullAccess(HANDLE object, const SecurityId& everyone);

// Gives Everyone full access to `folder` and to every file and folder below it, each folder
// before its contents, each changed through a handle opened on the item itself
// (ChangeTreeThroughHandles): links (symbolic links, junctions, mount points) and files with
// other names are neither changed nor entered, since what they lead to lies outside the tree and
// a user who may write in the folder could otherwise have the elevated installer open any folder
// of the system to everyone. True when every real item was opened up; items that cannot be
// changed are skipped.
bool GrantEveryoneAccessToTree(const std::wstring& folder);

// Takes `folder` and every file and folder below it back from other users, walked the same way:
// each gets an explicit access list protected from inheritance that gives Administrators and
// SYSTEM full access and nobody else any, and the owner Administrators where the process may set
// it. True when every real item's access list was replaced.
bool CloseTreeToAdministrators(const std::wstring& folder);

// True when `folder` itself (never what a link there leads to) lets Everyone write in it: the
// product's folder as an earlier install left it.
bool IsOpenToEveryone(const std::wstring& folder);
