#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/unique_resource.h"

// `relative` below `folder`; `folder` itself for an empty relative path.
std::wstring PathBelow(const std::wstring& folder, const std::wstring& relative);

// The folders a relative path lies in, outermost first: "a\b\c" gives "a", "a\b".
std::vector<std::wstring> EnclosingFolders(const std::wstring& relative);

// The folders of a tree that is being moved through, each held open from the time it was found to
// be a real folder until the end of the move: none of them can be swapped for a link meanwhile,
// so a path through them reaches what was checked.
class HeldFolders {
public:
    explicit HeldFolders(std::wstring root) : root_(std::move(root)) {}

    // The root itself must be a real folder too: through a link, the moves would land wherever
    // it leads.
    bool HoldRoot();

    // Holds the folder `relative` below the root; false when it is no real folder (any more).
    bool Hold(const std::wstring& relative);

    // Holds every folder `relative` lies in; false when one is no real folder (any more).
    bool HoldEnclosing(const std::wstring& relative);

    void Release(const std::wstring& relative) { held_.erase(relative); }
    void ReleaseAll() {
        held_.clear();
        rootHeld_.reset();
    }

private:
    std::wstring root_;
    UniqueFileHandle rootHeld_;
    std::map<std::wstring, UniqueFileHandle> held_;
};
