/*
 * Checks that the executable's folder is non-empty and ends in a backslash, and that the
 * executable's path names a file.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/executable_path.h"
#include "support/scratch_folder.h"

namespace {

TEST(ExecutablePath, FolderEndsInABackslashAndThePathIsAFile) {
    const std::wstring folder = GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_TRUE(IsFilePath(GetExecutablePath()));
}

}  // namespace
