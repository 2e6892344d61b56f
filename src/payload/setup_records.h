#pragma once

#include <string>

#include "base/unique_resource.h"

// The installer's own records — the journals of installs under way, crash dumps — in a folder of
// the product under the all-users application data folder ("C:\ProgramData\ZEVudedEdudev Setup")
// that only administrators can change or read. Ordinary users may make folders there, so one
// found at that name is used only when it is administrators-only; anything else is set aside and
// the folder made anew (see HoldAdminOnlyFolder).
class SetupRecords {
public:
    // Opens the folder, or makes it, and holds it while the object lives. Invalid when it can be
    // neither used nor made; Folder() still names where it should be.
    static SetupRecords Hold();

    bool valid() const { return held_.valid(); }
    // The folder's path, without a trailing separator; empty when the system names no all-users
    // application data folder.
    const std::wstring& Folder() const { return folder_; }

private:
    std::wstring folder_;
    UniqueFileHandle held_;
};
