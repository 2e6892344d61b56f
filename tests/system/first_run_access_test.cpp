// The installer runs the product's first-run program (and registers its COM servers) elevated:
// at that moment no ordinary user may be able to change the program or its folder, on a fresh
// install as on an update over a folder an earlier install opened to everyone. Once the install
// has ended, or has been undone, the whole folder is open to everyone again, as the product
// expects.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/access_list.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"

namespace {

void ExpectWholeTreeOpenedToEveryone(const std::wstring& installFolder) {
    for (const std::wstring& item : TreeItems(installFolder)) {
        // Written when the run winds down, after the folder was opened: Windows gives it the
        // folder's inheritable Everyone entry, Wine gives new files its default list instead.
        if (item == installFolder + L"\\ZEVudedEdudevUserVersion.ini") continue;
        ExpectOpenedToEveryone(item);
    }
}

// The probe payload's first-run program records who could change it and its folder while it ran.
class FirstRunAccess : public testing::Test {
protected:
    FirstRunAccess() : parent_(L"first-run-access"), report_(parent_ / L"probe-report.txt") {
        SetEnvironmentVariableW(L"QUILLO_ACCESS_PROBE_REPORT", report_.c_str());
    }
    ~FirstRunAccess() override { SetEnvironmentVariableW(L"QUILLO_ACCESS_PROBE_REPORT", nullptr); }

    std::string TakeReport() {
        std::string found;
        ReadWholeFile(report_, found);
        DeleteFileW(report_.c_str());
        return found;
    }

    ScratchFolder parent_;
    const std::wstring installFolder_ = parent_ / L"ZEVudedEdudev";
    const std::wstring report_;
};

TEST_F(FirstRunAccess, NoOrdinaryUserCanChangeTheProgramOrItsFolderWhileItRuns) {
    for (const char* run : {"fresh install", "update over the opened folder"}) {
        SCOPED_TRACE(run);
        const ChildResult result = RunSetupVariant(L"access_probe", parent_.path());
        ASSERT_TRUE(result.started);
        ASSERT_EQ(result.exitCode, ExitValue(ExitCode::Success)) << result.output;
        EXPECT_EQ(TakeReport(), "program:\nfolder:\n") << "groups listed may change what runs elevated";
        ExpectWholeTreeOpenedToEveryone(installFolder_);
    }
}

// A failed update is undone after the folder was closed for it: it is open again, as the earlier
// install left it.
TEST_F(FirstRunAccess, AFailedUpdateLeavesTheFolderOpenAsItWas) {
    const ChildResult installed = RunSetupVariant(L"access_probe", parent_.path());
    ASSERT_EQ(installed.exitCode, ExitValue(ExitCode::Success)) << installed.output;
    ExpectWholeTreeOpenedToEveryone(installFolder_);

    // Its payload fails its check in the unpacking, after the folder was closed.
    const ChildResult failed = RunSetupVariant(L"flipped", parent_.path());
    ASSERT_TRUE(failed.started);
    ASSERT_EQ(failed.exitCode, ExitValue(ExitCode::InstallFailed)) << failed.output;
    ExpectWholeTreeOpenedToEveryone(installFolder_);
}

}  // namespace
