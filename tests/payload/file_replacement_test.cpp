#include "payload/file_replacement.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_file.h"
#include "payload/move_aside_names.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"

namespace {

// Index 0 adds ".remove" alone, and any other index adds the number after it, e.g. 11 gives
// ".remove11".
TEST(MoveAsideNames, NumbersAfterTheFirstChoice) {
    EXPECT_EQ(MoveAsideName(L"C:\\t\\a.tmp", 0), L"C:\\t\\a.tmp.remove");
    EXPECT_EQ(MoveAsideName(L"C:\\t\\a.tmp", 1), L"C:\\t\\a.tmp.remove1");
    EXPECT_EQ(MoveAsideName(L"a", 11), L"a.remove11");
}

// A file nobody holds is simply deleted by every operation; no ".remove" name appears.
TEST(FileReplacement, AFreeFileIsDeletedByEveryOperation) {
    const ScratchFolder folder(L"quillo-free");
    const std::wstring path = folder / L"free.bin";
    // Both operations are captureless lambdas, so they convert to the same function-pointer type
    // and can run in one loop over a freshly written file.
    const std::vector<void (*)(const std::wstring&)> operations = {
        [](const std::wstring& p) { EXPECT_TRUE(DeleteOrRenameAside(p)); },
        [](const std::wstring& p) { RenameAsideInPlace(p); },
    };
    for (const auto& operation : operations) {
        ASSERT_TRUE(WriteWholeFile(path, "x"));
        operation(path);
        EXPECT_FALSE(PathExists(path));
        EXPECT_FALSE(PathExists(path + L".remove"));
    }
}

TEST(FileReplacement, RenameAsideInPlaceKeepsTheFolderAndSchedulesTheName) {
    const ScratchFolder folder(L"quillo-in-place");
    const std::wstring path = folder / L"module.dll";
    {
        const HeldImageFile lock(path);
        ASSERT_TRUE(lock.held());
        // False here means the held file could not be deleted and was renamed to its ".remove"
        // name instead.
        EXPECT_FALSE(DeleteOrRenameAside(path));
        EXPECT_FALSE(PathExists(path));
        EXPECT_TRUE(PathExists(path + L".remove"));
        // The new name must appear among the pending file renames that PendingFileRenames reads.
        EXPECT_NE(PendingFileRenames().find(path + L".remove"), std::wstring::npos);
    }
}

// A name that is already a ".remove" name is scheduled where it is, never renamed again.
TEST(FileReplacement, ARemoveNameIsScheduledNotRenamed) {
    const ScratchFolder folder(L"quillo-remove-name");
    const std::wstring path = folder / L"module.dll.remove";
    {
        const HeldImageFile lock(path);
        ASSERT_TRUE(lock.held());
        // The path already ends in ".remove", so it must stay where it is and only be scheduled.
        RenameAsideInPlace(path);
        EXPECT_TRUE(PathExists(path));
        EXPECT_FALSE(PathExists(path + L".remove"));
        EXPECT_NE(PendingFileRenames().find(path), std::wstring::npos);
    }
}

}  // namespace
