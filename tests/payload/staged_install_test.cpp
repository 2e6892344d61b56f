// The install's transaction over its folder, on real files: what a commit leaves, what a
// rollback puts back, and what the next run recovers from a journal a kill left behind.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/unique_resource.h"
#include "payload/staged_install.h"
#include "payload/transaction_folders.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "tree_compare.h"

namespace {

void SetWriteTime(const std::wstring& path, ULONGLONG time) {
    const UniqueFileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const FILETIME written{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SetFileTime(file.get(), nullptr, nullptr, &written);
}

// Version 1 of a product in `install`: a read-only file with an old time, a file in a folder,
// and a file the new version does not ship.
void InstallVersionOne(const std::wstring& install) {
    ASSERT_TRUE(EnsureDirectory(install + L"\\sub"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\a.txt", "a version 1"));
    SetWriteTime(install + L"\\a.txt", 130000000000000000ULL);
    ASSERT_TRUE(SetFileAttributesW((install + L"\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteWholeFile(install + L"\\sub\\b.txt", "b version 1"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\only-in-1.txt", "kept"));
}

// Version 2, as the unpacking leaves it in the staging folder.
void StageVersionTwo(const std::wstring& staging) {
    ASSERT_TRUE(EnsureDirectory(staging + L"\\sub"));
    ASSERT_TRUE(EnsureDirectory(staging + L"\\new\\deeper"));
    ASSERT_TRUE(WriteWholeFile(staging + L"\\a.txt", "a version 2"));
    ASSERT_TRUE(WriteWholeFile(staging + L"\\sub\\b.txt", "b version 2"));
    ASSERT_TRUE(WriteWholeFile(staging + L"\\sub\\c.txt", "c version 2"));
    ASSERT_TRUE(WriteWholeFile(staging + L"\\new\\deeper\\d.txt", "d version 2"));
}

TEST(StagedInstall, ACommitLeavesTheNewVersionBesideWhatItDoesNotShip) {
    const ScratchFolder scratch(L"staged-commit");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    int moves = 0;
    {
        StagedInstall staged(install);
        ASSERT_TRUE(staged.Begin(false));
        StageVersionTwo(staged.StagingFolder());
        ASSERT_TRUE(staged.MoveIn([&moves] { ++moves; }));
        staged.Commit();
    }  // the transaction's folders are gone once the install object is

    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(install + L"\\a.txt", bytes) && bytes == "a version 2");
    EXPECT_TRUE(ReadWholeFile(install + L"\\new\\deeper\\d.txt", bytes) && bytes == "d version 2");
    EXPECT_TRUE(ReadWholeFile(install + L"\\only-in-1.txt", bytes) && bytes == "kept");
    EXPECT_EQ(moves, 6) << "two replaced, three files moved in, and the new folder moved in whole";
    ExpectNoTransactionLeft(install);
}

enum class Ending { RolledBack, Abandoned };

struct UndoneInstall {
    const char* what;
    const wchar_t* heldFile;  // below the install folder, held without delete sharing
    bool moveSucceeds;
    Ending ending;
};

TEST(StagedInstall, AnUndoneInstallPutsBackEveryFileWithItsTimeAndAttributes) {
    const UndoneInstall cases[] = {
        {"rolled back after a complete move", nullptr, true, Ending::RolledBack},
        {"a held file stops the move half-way", L"sub\\b.txt", false, Ending::RolledBack},
        {"dropped without an ending, as a fault would leave it", nullptr, true, Ending::Abandoned},
    };
    for (const UndoneInstall& undone : cases) {
        const ScratchFolder scratch(L"staged-undone");
        const std::wstring install = scratch / L"ZEVudedEdudev";
        InstallVersionOne(install);
        const auto versionOne = SnapshotTree(install);
        {
            UniqueFileHandle held;
            if (undone.heldFile != nullptr) {
                held.reset(CreateFileW((install + L"\\" + undone.heldFile).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(held.valid());
            }
            StagedInstall staged(install);
            ASSERT_TRUE(staged.Begin(false));
            StageVersionTwo(staged.StagingFolder());
            EXPECT_EQ(staged.MoveIn(), undone.moveSucceeds) << undone.what;
            if (undone.ending == Ending::RolledBack) staged.RollBack();
        }
        EXPECT_EQ(SnapshotTree(install), versionOne) << undone.what;
        ExpectNoTransactionLeft(install);
    }
}

// Links the install writes outside its staged items (the start menu, the desktop) come back as
// they were, or go where there were none; a file the run never reached is left alone.
TEST(StagedInstall, FilesWrittenBesideTheStagedItemsComeBackOrGo) {
    const ScratchFolder scratch(L"staged-written");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    const std::wstring links = scratch / L"links";
    ASSERT_TRUE(EnsureDirectory(links + L"\\a folder"));
    ASSERT_TRUE(WriteWholeFile(links + L"\\old.lnk", "old link"));
    ASSERT_TRUE(WriteWholeFile(links + L"\\untouched.lnk", "untouched link"));
    {
        StagedInstall staged(install);
        ASSERT_TRUE(staged.Begin(false));
        ASSERT_TRUE(staged.ProtectFiles({links + L"\\old.lnk", links + L"\\new.lnk"}));
        ASSERT_TRUE(WriteWholeFile(links + L"\\old.lnk", "rewritten"));
        ASSERT_TRUE(WriteWholeFile(links + L"\\new.lnk", "new link"));
        // A folder where a link is to go stops the protection before anything of it is recorded.
        EXPECT_FALSE(staged.ProtectFiles({links + L"\\a folder", links + L"\\untouched.lnk"}));
        staged.RollBack();
    }
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(links + L"\\old.lnk", bytes) && bytes == "old link");
    EXPECT_FALSE(PathExists(links + L"\\new.lnk"));
    EXPECT_TRUE(ReadWholeFile(links + L"\\untouched.lnk", bytes) && bytes == "untouched link");
    ExpectNoTransactionLeft(install);
}

// A fresh install that fails leaves no folder, whether the run made it at start-up or here.
TEST(StagedInstall, AFailedFreshInstallLeavesNoInstallFolder) {
    for (const bool madeAtStart : {false, true}) {
        const ScratchFolder scratch(L"staged-fresh");
        const std::wstring install = scratch / L"ZEVudedEdudev";
        if (madeAtStart) {
            ASSERT_TRUE(EnsureDirectory(install));
        }
        {
            StagedInstall staged(install);
            ASSERT_TRUE(staged.Begin(madeAtStart));
            EXPECT_TRUE(PathExists(install));
            StageVersionTwo(staged.StagingFolder());
            ASSERT_TRUE(staged.MoveIn());
            staged.RollBack();
        }
        EXPECT_FALSE(PathExists(install)) << madeAtStart;
        ExpectNoTransactionLeft(install);
    }
}

void WriteJournal(const std::wstring& path, const std::wstring& text) {
    WriteWholeFile(path, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

// The state a kill half-way through moving in leaves: the new folder moved in whole, a.txt
// replaced and its new copy moved in, sub\b.txt recorded but never moved, the last record cut
// short.
TEST(StagedInstall, TheNextRunRecoversAKilledMoveFromItsJournal) {
    const ScratchFolder scratch(L"staged-recover");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);
    const TransactionFolders folders = TransactionFoldersFor(install);
    StageVersionTwo(folders.staging);
    ASSERT_TRUE(EnsureDirectory(folders.backup));
    ASSERT_TRUE(MoveFileExW((install + L"\\a.txt").c_str(), (folders.backup + L"\\a.txt").c_str(), 0));
    ASSERT_TRUE(MoveFileExW((folders.staging + L"\\a.txt").c_str(), (install + L"\\a.txt").c_str(), 0));
    ASSERT_TRUE(MoveFileExW((folders.staging + L"\\new").c_str(), (install + L"\\new").c_str(), 0));
    WriteJournal(folders.journal, L"A\tnew\nB\ta.txt\nA\ta.txt\nB\tsub\\b.txt\nA\tsub\\b.txt\nA\tsub\\c.t");

    StagedInstall::RecoverLeftovers(install);
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

// Killed after its commit: the new version stays; only the leftovers go.
TEST(StagedInstall, TheNextRunOnlyTidiesACommittedInstall) {
    const ScratchFolder scratch(L"staged-recover-committed");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    const TransactionFolders folders = TransactionFoldersFor(install);
    ASSERT_TRUE(EnsureDirectory(install));
    ASSERT_TRUE(WriteWholeFile(install + L"\\a.txt", "a version 2"));
    ASSERT_TRUE(EnsureDirectory(folders.backup));
    ASSERT_TRUE(WriteWholeFile(folders.backup + L"\\a.txt", "a version 1"));
    ASSERT_TRUE(EnsureDirectory(folders.staging));
    WriteJournal(folders.journal, L"R\t\nB\ta.txt\nA\ta.txt\nM\t\nC\t\n");

    StagedInstall::RecoverLeftovers(install);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(install + L"\\a.txt", bytes) && bytes == "a version 2");
    ExpectNoTransactionLeft(install);
}

// Leftovers without a journal hold nothing to put back; garbage in them goes, the install stays.
TEST(StagedInstall, LeftoversWithoutAJournalAreRemoved) {
    const ScratchFolder scratch(L"staged-garbage");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);
    const TransactionFolders folders = TransactionFoldersFor(install);
    ASSERT_TRUE(EnsureDirectory(folders.staging + L"\\x\\y"));
    ASSERT_TRUE(WriteWholeFile(folders.staging + L"\\x\\y\\z.bin", "garbage"));
    ASSERT_TRUE(SetFileAttributesW((folders.staging + L"\\x\\y\\z.bin").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteWholeFile(folders.backup, "a file where a folder belongs"));

    StagedInstall::RecoverLeftovers(install);
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

}  // namespace
