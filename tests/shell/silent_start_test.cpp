#include <gtest/gtest.h>

#include <string>

#include "base/path_join.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

// setup.exe /silent with a folder of its own: the product folder is made below it, and the default
// install folder is never made (nothing is made before the install folder is decided); the
// per-user folder is made for the user data file the run writes.
TEST(SilentStart, InstallsBelowTheGivenFolderAndMakesNoDefaultFolder) {
    const std::wstring parent = L"C:\\Some Dir";
    const std::wstring defaultFolder = JoinPath(GetProgramFilesPath(), L"ZEVudedEdudev");
    const std::wstring userFolder = JoinPath(GetLocalAppDataPath(), L"ZEVudedEdudevUser");
    RemoveTree(parent);
    RemoveTree(defaultFolder);
    RemoveTree(userFolder);

    const ChildResult run = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + parent + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_TRUE(IsDirectoryPath(parent + L"\\ZEVudedEdudev"));
    EXPECT_FALSE(PathExists(defaultFolder));
    EXPECT_TRUE(IsDirectoryPath(userFolder));
    RemoveTree(parent);
}

TEST(SilentStart, AFolderLongerThanMaxPathIsRefusedWithoutHarm) {
    const std::wstring parent = L"C:\\" + std::wstring(300, L'd');
    const ChildResult run = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + parent + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    // The folder cannot be made: the install fails and says which folder, rather than putting
    // the product somewhere the caller did not ask for and reporting success.
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_NE(run.output.find("Install failed: the folder cannot be written: " + std::string(parent.begin(), parent.end())),
              std::string::npos)
        << run.output;
}

}  // namespace
