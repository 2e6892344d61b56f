#pragma once

#include <string>

// What the program gives the removal; every call comes on the removal's own thread.
class UninstallProgress {
public:
    virtual ~UninstallProgress() = default;
    virtual void Status(const std::wstring& text) = 0;
    virtual void Percent(int percent) = 0;
    // Asked only before the removal commits; afterwards it can no longer be undone.
    virtual bool CancelRequested() = 0;
};
