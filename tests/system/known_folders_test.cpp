/*
 * Checks the folder helpers and shell folder lookups against a scratch folder on disk.
 * EnsureDirectory must create a folder and all missing parents, accept trailing separators,
 * forward slashes and extended-length paths, and refuse a file in the way or an absent drive.
 * CreateDirectoriesOnPath makes only the folders before the last backslash. The temp folder must
 * end in a backslash and the shell folders must not.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "base/path_join.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

TEST(EnsureDirectory, CreatesEveryMissingParent) {
    ScratchFolder scratch(L"ensure-parents");
    const std::wstring deep = scratch / L"A\\B\\C";
    EXPECT_TRUE(EnsureDirectory(deep));
    EXPECT_TRUE(IsDirectoryPath(scratch / L"A"));
    EXPECT_TRUE(IsDirectoryPath(deep));
    // A second call on a folder that now exists must still succeed.
    EXPECT_TRUE(EnsureDirectory(deep)) << "an existing folder is fine";
}

TEST(EnsureDirectory, AcceptsTrailingSeparatorsAndForwardSlashes) {
    ScratchFolder scratch(L"ensure-trailing");
    EXPECT_TRUE(EnsureDirectory(scratch / L"T\\"));
    EXPECT_TRUE(IsDirectoryPath(scratch / L"T"));
    EXPECT_TRUE(EnsureDirectory(scratch.path() + L"/F/G"));
    EXPECT_TRUE(IsDirectoryPath(scratch / L"F\\G"));
}

TEST(EnsureDirectory, RefusesAFileInTheWay) {
    ScratchFolder scratch(L"ensure-file");
    ASSERT_TRUE(WriteWholeFile(scratch / L"plain", "x"));
    EXPECT_FALSE(EnsureDirectory(scratch / L"plain"));
    // The path below the file fails too, and the file itself survives both calls.
    EXPECT_FALSE(EnsureDirectory(scratch / L"plain\\below"));
    EXPECT_TRUE(IsFilePath(scratch / L"plain"));
}

TEST(EnsureDirectory, FailsOnADriveThatDoesNotExist) {
    // A bare drive root fails as well, so a root is not treated as existing merely because of its
    // form.
    EXPECT_FALSE(EnsureDirectory(L"Q:\\"));
    EXPECT_FALSE(EnsureDirectory(L"Q:\\a\\b"));
}

TEST(EnsureDirectory, HandlesPathsLongerThanMaxPath) {
    ScratchFolder scratch(L"ensure-long");
    std::wstring deep = L"\\\\?\\" + scratch.path();
    // Twelve levels of 30 characters on top of the scratch path push the length past 300, beyond
    // MAX_PATH.
    for (int i = 0; i < 12; ++i) deep += L"\\" + std::wstring(30, static_cast<wchar_t>(L'a' + i));
    ASSERT_GT(deep.size(), 300u);
    EXPECT_TRUE(EnsureDirectory(deep));
    EXPECT_TRUE(IsDirectoryPath(deep));
    // Cuts the path at the first "\aaaa" to remove the tree from its first added level down.
    RemoveTree(deep.substr(0, deep.find(L"\\aaaa")) + L"\\" + std::wstring(30, L'a'));
}

TEST(CreateDirectoriesOnPath, CreatesTheFoldersBeforeTheLastBackslash) {
    ScratchFolder scratch(L"prefixes");
    EXPECT_TRUE(CreateDirectoriesOnPath(scratch / L"A\\B\\file.txt"));
    EXPECT_TRUE(IsDirectoryPath(scratch / L"A\\B"));
    EXPECT_FALSE(IsDirectoryPath(scratch / L"A\\B\\file.txt"));

    // With a trailing backslash the last folder, D, lies before that backslash and so is made too.
    EXPECT_TRUE(CreateDirectoriesOnPath(scratch / L"C\\D\\"));
    EXPECT_TRUE(IsDirectoryPath(scratch / L"C\\D"));
}

// The unpacking makes an item's folders this way, in the extended-length form, for items deeper
// than MAX_PATH. The pieces of the root ("", "\\?") once counted as folders to create, and
// nothing was made.
TEST(CreateDirectoriesOnPath, CreatesFoldersPastMaxPathBelowAnExtendedLengthRoot) {
    ScratchFolder scratch(L"prefixes-long");
    // One 40-character level here and seven more below give eight levels, past 300 characters.
    const std::wstring top = L"\\\\?\\" + scratch.path() + L"\\" + std::wstring(40, L'a');
    std::wstring deep = top;
    for (int i = 1; i < 8; ++i) deep += L"\\" + std::wstring(40, static_cast<wchar_t>(L'a' + i));
    ASSERT_GT(deep.size(), 300u);
    EXPECT_TRUE(CreateDirectoriesOnPath(deep + L"\\file.txt"));
    EXPECT_TRUE(IsDirectoryPath(deep));
    EXPECT_FALSE(IsDirectoryPath(deep + L"\\file.txt"));
    RemoveTree(top);
}

TEST(CreateDirectoriesOnPath, TreatsForwardSlashAsAnOrdinaryCharacter) {
    ScratchFolder scratch(L"prefixes-slash");
    // "x/y" has no backslash after it, so it counts as a file name: nothing is created, yet the
    // call succeeds.
    EXPECT_TRUE(CreateDirectoriesOnPath(scratch / L"x/y"));
    EXPECT_FALSE(IsDirectoryPath(scratch / L"x"));
}

TEST(CreateDirectoriesOnPath, FailsAtOnceOnALeadingBackslash) {
    EXPECT_FALSE(CreateDirectoriesOnPath(L"\\anything\\"));
}

TEST(KnownFolders, TempDirectoryJoinsWithExactlyOneBackslash) {
    const std::wstring temp = GetTempDirectory();
    ASSERT_FALSE(temp.empty());
    // The trailing backslash lets JoinPath append the name directly, with no second separator.
    EXPECT_EQ(temp.back(), L'\\');
    const std::wstring joined = JoinPath(temp, L"file.tmp");
    EXPECT_EQ(joined, temp + L"file.tmp");
}

TEST(KnownFolders, ShellFoldersComeWithoutTrailingSeparatorAndExist) {
    for (const std::wstring& folder : {GetLocalAppDataPath(), GetProgramFilesPath()}) {
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder.back(), L'\\');
        EXPECT_TRUE(IsDirectoryPath(folder)) << testing::PrintToString(folder);
    }
}

}  // namespace
