#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Changes every real file and folder of a tree through a handle, for trees other users may write
// in while the change runs. Nothing is ever reached through a link:
// - every item is opened as itself (a symbolic link, junction or mount point is never followed),
//   and judged by that handle: a reparse point of any kind is skipped, never entered or changed;
// - a file with more than one name is skipped too: its other names may lie outside the tree, and
//   its access list is theirs as well;
// - a folder is held open, without delete sharing, from its check until its contents are done,
//   and so are all the folders above it up to `folder`: none of them can be renamed or swapped for
//   a link while the items below are opened by their paths;
// - an item whose open reached anything but the name it was opened by is taken for a link.
// Each folder is changed before its contents; an item's read-only attribute is kept. Pending
// folders are kept in a list, not on the stack, so a deep tree cannot run the calling thread out
// of stack. Paths longer than MAX_PATH are reached in their extended-length form.
//
// `access` is what `change` needs on the handle (READ_CONTROL, WRITE_DAC, WRITE_OWNER…);
// `change` is called once for each item, with the item's path relative to `folder` (empty for
// `folder` itself, "a\\b.txt" below it), and returns whether it changed it. True when every real
// item was opened and changed; false when `folder` is missing or is itself a link, or when any
// item could not be opened or changed (the failing call is printed; the walk goes on without it).
// `failure`, when given, gets the first item that could not be opened or changed and the system's
// error then.
struct TreeWalkFailure {
    std::wstring relativePath;
    unsigned long error = 0;
};
using TreeItemChange = std::function<bool(HANDLE item, const std::wstring& relativePath)>;
bool ChangeTreeThroughHandles(const std::wstring& folder, DWORD access, const TreeItemChange& change,
                              TreeWalkFailure* failure = nullptr);
