#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "system/held_tree_walk.h"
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

// The security descriptors (owner and access list) of a tree's items, self-relative, by path
// relative to the tree's folder (empty for the folder itself).
using TreeAccessLists = std::map<std::wstring, std::vector<BYTE>>;

// Takes `folder` and every file and folder below it back from other users, walked the same way:
// each gets an explicit access list protected from inheritance that gives Administrators and
// SYSTEM full access and nobody else any, and the owner Administrators where the process may set
// it. Each item's owner and access list before are kept in `before`. True when every real item's
// access list was replaced; otherwise `failure`, when given, names the first item that was not.
bool CloseTreeToAdministrators(const std::wstring& folder, TreeAccessLists& before,
                               TreeWalkFailure* failure = nullptr);

// Gives each item of `folder`'s tree, walked the same way, the owner (where the process may set
// it) and access list `before` holds for its path; items it holds nothing for are left as they
// are. True when every item found in `before` was put back.
bool RestoreTreeAccessLists(const std::wstring& folder, const TreeAccessLists& before);

// True when `folder` itself (never what a link there leads to) lets anyone but Administrators,
// SYSTEM and the installing account add, remove or rename its entries or change its access list
// (LetsOthersChange): an earlier install opened it to everyone, it inherits such rights from its
// parent, or a user made it and owns it.
bool IsOpenToOrdinaryUsers(const std::wstring& folder);
