// The install's transaction over its folder, on real files: what a commit leaves, what a
// rollback puts back, and what the next run recovers from a journal a kill left behind.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/unique_resource.h"
#include "payload/setup_records.h"
#include "payload/staged_install.h"
#include "payload/transaction_folders.h"
#include "support/access_list.h"
#include "support/earlier_install.h"
#include "support/scratch_folder.h"
#include "system/admin_only_folder.h"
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
        ASSERT_TRUE(staged.Begin(false).ok());
        StageVersionTwo(staged.StagingFolder());
        ASSERT_TRUE(staged.MoveIn([&moves] { ++moves; }).ok());
        EXPECT_TRUE(staged.Commit().ok());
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
            ASSERT_TRUE(staged.Begin(false).ok());
            StageVersionTwo(staged.StagingFolder());
            EXPECT_EQ(staged.MoveIn().ok(), undone.moveSucceeds) << undone.what;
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
        ASSERT_TRUE(staged.Begin(false).ok());
        ASSERT_TRUE(staged.ProtectFiles({links + L"\\old.lnk", links + L"\\new.lnk"}).ok());
        ASSERT_TRUE(WriteWholeFile(links + L"\\old.lnk", "rewritten"));
        ASSERT_TRUE(WriteWholeFile(links + L"\\new.lnk", "new link"));
        // A folder where a link is to go stops the protection before anything of it is recorded.
        EXPECT_FALSE(staged.ProtectFiles({links + L"\\a folder", links + L"\\untouched.lnk"}).ok());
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
            ASSERT_TRUE(staged.Begin(madeAtStart).ok());
            EXPECT_TRUE(PathExists(install));
            StageVersionTwo(staged.StagingFolder());
            ASSERT_TRUE(staged.MoveIn().ok());
            staged.RollBack();
        }
        EXPECT_FALSE(PathExists(install)) << madeAtStart;
        ExpectNoTransactionLeft(install);
    }
}

void WriteJournal(const std::wstring& path, const std::wstring& text) {
    WriteWholeFile(path, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

// A rule for written files that accepts only `allowed`.
WrittenFileRule OnlyFile(const std::wstring& allowed) {
    return [allowed](const std::wstring&, const std::wstring& path) { return path == allowed; };
}

// Removes what recovery set aside of the journal at `path`.
void RemoveSetAside(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle search(FindFirstFileW((path + L".set-aside-*").c_str(), &found));
    if (!search) return;
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    do {
        DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search.get(), &found));
}

void Recover(const std::wstring& install, const WrittenFileRule& rule = {}) {
    StagedInstall::RecoverInterruptedInstalls(rule);
    StagedInstall::ReportUndescribedLeftovers(install);
}

// What a run killed half-way leaves: its staging and backup folders, made as an install makes
// them, and its journal among the installer's records, which begins with the install folder and
// the run's name; `records` follow. The folder is the earlier install's, as the record names it.
TransactionFolders PlantKilledRun(const std::wstring& install, const std::wstring& records) {
    EXPECT_TRUE(RecordEarlierInstall(install));
    const std::wstring run = L"00000000000000aa";
    const TransactionFolders folders = TransactionFoldersFor(install, run);
    EXPECT_TRUE(MakeAdminOnlyFolder(folders.staging).valid());
    EXPECT_TRUE(MakeAdminOnlyFolder(folders.backup).valid());
    WriteJournal(JournalPathFor(install), L"I\t" + install + L"\nT\t" + run + L"\n" + records);
    return folders;
}

// The state a kill half-way through moving in leaves: the new folder moved in whole, a.txt
// replaced and its new copy moved in, sub\b.txt recorded but never moved, the last record cut
// short.
TEST(StagedInstall, TheNextRunRecoversAKilledMoveFromItsJournal) {
    const ScratchFolder scratch(L"staged-recover");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);
    const TransactionFolders folders =
        PlantKilledRun(install, L"A\tnew\nB\ta.txt\nA\ta.txt\nB\tsub\\b.txt\nA\tsub\\b.txt\nA\tsub\\c.t");
    StageVersionTwo(folders.staging);
    ASSERT_TRUE(MoveFileExW((install + L"\\a.txt").c_str(), (folders.backup + L"\\a.txt").c_str(), 0));
    ASSERT_TRUE(MoveFileExW((folders.staging + L"\\a.txt").c_str(), (install + L"\\a.txt").c_str(), 0));
    ASSERT_TRUE(MoveFileExW((folders.staging + L"\\new").c_str(), (install + L"\\new").c_str(), 0));

    Recover(install);
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

// Killed after its commit: the new version stays; only the leftovers go.
TEST(StagedInstall, TheNextRunOnlyTidiesACommittedInstall) {
    const ScratchFolder scratch(L"staged-recover-committed");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    ASSERT_TRUE(EnsureDirectory(install));
    ASSERT_TRUE(WriteWholeFile(install + L"\\a.txt", "a version 2"));
    const TransactionFolders folders = PlantKilledRun(install, L"R\t\nB\ta.txt\nA\ta.txt\nM\t\nC\t\n");
    ASSERT_TRUE(WriteWholeFile(folders.backup + L"\\a.txt", "a version 1"));

    Recover(install);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(install + L"\\a.txt", bytes) && bytes == "a version 2");
    ExpectNoTransactionLeft(install);
}

// A run killed with its new record written: recovery removes it and leaves the earlier record,
// unless the run had committed, when it puts the new one in place.
TEST(StagedInstall, TheNextRunKeepsTheEarlierRecordUnlessTheKilledRunCommitted) {
    struct KilledCase {
        const wchar_t* records;
        std::string recordAfter;
    };
    const std::wstring recordPath = SetupRecords::Hold().Folder() + L"\\install.record";
    const std::wstring stagedPath = recordPath + L".00000000000000aa";
    // A fresh install's run (the record it would replace is not one that names its folder).
    for (const KilledCase& c :
         {KilledCase{L"R\t\nN\t\n", "earlier record"}, KilledCase{L"R\t\nN\t\nC\t\n", "new record"}}) {
        const ScratchFolder scratch(L"staged-recover-record");
        const std::wstring install = scratch / L"ZEVudedEdudev";
        ASSERT_TRUE(EnsureDirectory(install));
        PlantKilledRun(install, c.records);
        ASSERT_TRUE(WriteWholeFile(recordPath, "earlier record"));
        ASSERT_TRUE(WriteWholeFile(stagedPath, "new record"));

        Recover(install);
        EXPECT_EQ(ReadOrEmpty(recordPath), c.recordAfter) << testing::PrintToString(std::wstring(c.records));
        EXPECT_FALSE(PathExists(stagedPath));
        ExpectNoTransactionLeft(install);
    }
    DeleteFileW(recordPath.c_str());
}

// An update killed after taking away a file the new version drops and the folder it left empty:
// both come back.
TEST(StagedInstall, TheNextRunPutsBackWhatAKilledUpdateTookAway) {
    const ScratchFolder scratch(L"staged-recover-dropped");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    ASSERT_TRUE(EnsureDirectory(install + L"\\old\\older"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\old\\dropped.txt", "dropped by version 2"));
    const auto versionOne = SnapshotTree(install);
    const TransactionFolders folders = PlantKilledRun(install, L"B\told\\dropped.txt\nE\told\\older\nE\told\n");
    ASSERT_TRUE(EnsureDirectory(folders.backup + L"\\old"));
    ASSERT_TRUE(MoveFileExW((install + L"\\old\\dropped.txt").c_str(), (folders.backup + L"\\old\\dropped.txt").c_str(), 0));
    ASSERT_TRUE(RemoveDirectoryW((install + L"\\old\\older").c_str()));
    ASSERT_TRUE(RemoveDirectoryW((install + L"\\old").c_str()));

    Recover(install);
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

// A journal recovered at start-up may name only the product's own links outside the install
// folder: a record for a file of the Windows folder, or for any other file, is never acted on,
// whatever copy the backup folder holds for it.
TEST(StagedInstall, ARecoveredJournalPutsBackOnlyTheProductsOwnLinks) {
    const ScratchFolder scratch(L"staged-recover-written");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const std::wstring system = GetSystemFolder() + L"\\quillo-recovery-victim-" +
                                std::to_wstring(GetCurrentProcessId()) + L".dll";
    const std::wstring outside = scratch / L"outside.txt";
    const std::wstring link = scratch / L"Quillo.lnk";
    ASSERT_TRUE(WriteWholeFile(system, "system file"));
    ASSERT_TRUE(WriteWholeFile(outside, "outside file"));
    ASSERT_TRUE(WriteWholeFile(link, "link as the killed run wrote it"));
    const TransactionFolders folders =
        PlantKilledRun(install, L"W\t" + system + L"\nW\t" + outside + L"\nW\t" + link + L"\n");
    for (const wchar_t* copy : {L"~written0", L"~written1"}) {
        ASSERT_TRUE(WriteWholeFile(folders.backup + L"\\" + copy, "planted"));
    }
    ASSERT_TRUE(WriteWholeFile(folders.backup + L"\\~written2", "link before the killed run"));

    Recover(install, OnlyFile(link));
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(system, bytes) && bytes == "system file") << bytes;
    EXPECT_TRUE(ReadWholeFile(outside, bytes) && bytes == "outside file") << bytes;
    EXPECT_TRUE(ReadWholeFile(link, bytes) && bytes == "link before the killed run") << bytes;
    DeleteFileW(system.c_str());
}

// Earlier versions kept their staging, backup and journal beside the install folder, where others
// may write; a journal planted there names a file in the Windows folder and a copy to put there.
// None of it is read, entered or removed, and the install stays as it is.
TEST(StagedInstall, WhatNoJournalDescribesIsLeftUntouched) {
    const ScratchFolder scratch(L"staged-undescribed");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const std::wstring system = GetSystemFolder() + L"\\quillo-planted-victim-" +
                                std::to_wstring(GetCurrentProcessId()) + L".dll";
    ASSERT_TRUE(WriteWholeFile(system, "system file"));
    const std::wstring beside = scratch / L".ZEVudedEdudev.~";
    ASSERT_TRUE(EnsureDirectory(beside + L"backup"));
    ASSERT_TRUE(WriteWholeFile(beside + L"backup\\~written0", "planted"));
    ASSERT_TRUE(WriteWholeFile(beside + L"backup\\only-in-1.txt", "planted"));
    ASSERT_TRUE(EnsureDirectory(beside + L"staging\\x"));
    ASSERT_TRUE(WriteWholeFile(beside + L"staging\\x\\z.bin", "garbage"));
    WriteJournal(beside + L"journal", L"I\t" + install + L"\nW\t" + system + L"\nB\tonly-in-1.txt\nA\treadme.txt\n");
    ASSERT_TRUE(EnsureDirectory(beside + L"staging-00000000000000bb"));
    const auto before = SnapshotTree(scratch.path());

    Recover(install, [](const std::wstring&, const std::wstring&) { return true; });
    EXPECT_EQ(SnapshotTree(scratch.path()), before);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(system, bytes) && bytes == "system file") << bytes;
    DeleteFileW(system.c_str());
}

struct ForeignJournal {
    const char* what;
    std::wstring text;
};

// A journal that is not an install's — garbage, millions of records, no install folder first — or
// whose folders others could have changed, is set aside as it is, quickly, and nothing it names is
// touched.
TEST(StagedInstall, AJournalThatIsNotAnInstallsIsSetAsideUnread) {
    const ScratchFolder scratch(L"staged-foreign");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    std::wstring millions = L"I\t" + install + L"\nT\t00000000000000aa\n";
    for (int line = 0; line < 2'000'000; ++line) millions += L"A\treadme.txt\n";
    std::wstring garbage(400'000, L'\0');
    for (std::size_t unit = 0; unit < garbage.size(); ++unit) garbage[unit] = static_cast<wchar_t>(unit * 7919 % 65536);
    const ForeignJournal cases[] = {
        {"garbage", garbage},
        {"millions of records", millions},
        {"no install folder first", L"T\t00000000000000aa\nA\treadme.txt\nI\t" + install + L"\n"},
        {"no run name", L"I\t" + install + L"\nA\treadme.txt\n"},
    };
    for (const ForeignJournal& journal : cases) {
        SCOPED_TRACE(journal.what);
        InstallVersionOne(install);
        const auto versionOne = SnapshotTree(install);
        const std::wstring path = JournalPathFor(install);
        WriteJournal(path, journal.text);
        const auto started = GetTickCount64();
        Recover(install);
        EXPECT_LT(GetTickCount64() - started, 10'000u);
        EXPECT_EQ(SnapshotTree(install), versionOne);
        EXPECT_FALSE(PathExists(path));
        RemoveSetAside(path);
        RemoveTree(install);
    }
}

// A journal is the installer's own, yet what it names is checked: one that sends recovery into a
// system folder, or into a folder no install record names and its run did not make, is set aside
// and nothing there is touched.
TEST(StagedInstall, AJournalNamingAFolderTheRuleRefusesIsSetAsideUntouched) {
    const ScratchFolder scratch(L"staged-journal-victim");
    const std::wstring victim = scratch / L"victim";
    ASSERT_TRUE(EnsureDirectory(victim));
    const std::wstring system32 = L"C:\\windows\\system32";
    const struct {
        const char* what;
        std::wstring folder;
        const wchar_t* records;
    } cases[] = {
        {"the system folder, the run claiming it made it", system32, L"R\t\nA\tquillo-victim.txt\n"},
        {"a folder no record names", victim, L"A\tquillo-victim.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring planted = c.folder + L"\\quillo-victim.txt";
        ASSERT_TRUE(WriteWholeFile(planted, "not the product's"));
        const std::wstring path = JournalPathFor(c.folder);
        WriteJournal(path, L"I\t" + c.folder + L"\nT\t00000000000000ab\n" + c.records);
        Recover(c.folder);
        EXPECT_EQ(ReadOrEmpty(planted), "not the product's");
        EXPECT_TRUE(IsDirectoryPath(c.folder));
        EXPECT_FALSE(PathExists(path)) << "the journal was not set aside";
        RemoveSetAside(path);
        DeleteFileW(planted.c_str());
    }
}

// A backup folder anyone may write to holds whatever they put there: a journal naming it is set
// aside, and the planted file is never moved into the install folder.
TEST(StagedInstall, LeftoverFoldersOthersCouldChangeAreNotEntered) {
    const ScratchFolder scratch(L"staged-open-backup");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);
    const std::wstring run = L"00000000000000cc";
    const TransactionFolders folders = TransactionFoldersFor(install, run);
    ASSERT_TRUE(EnsureDirectory(folders.backup));
    ASSERT_TRUE(WriteFileAccessList(folders.backup, L"D:P(A;OICI;FA;;;WD)"));
    ASSERT_TRUE(WriteWholeFile(folders.backup + L"\\only-in-1.txt", "planted"));
    WriteJournal(JournalPathFor(install), L"I\t" + install + L"\nT\t" + run + L"\nB\tonly-in-1.txt\n");

    Recover(install);
    EXPECT_EQ(SnapshotTree(install), versionOne);
    EXPECT_TRUE(IsFilePath(folders.backup + L"\\only-in-1.txt")) << "left as it was";
    EXPECT_FALSE(PathExists(JournalPathFor(install)));
    RemoveSetAside(JournalPathFor(install));
}

// While an install runs, its staging and backup folders are its own: new names each run, lists
// that let no ordinary user in, and the journal among the installer's records, not beside them.
TEST(StagedInstall, TheRunsFoldersAreNewAndClosedToOthers) {
    const ScratchFolder scratch(L"staged-own-folders");
    const std::wstring install = scratch / L"ZEVudedEdudev";
    StagedInstall first(install);
    ASSERT_TRUE(first.Begin(false).ok());
    const std::vector<std::wstring> folders = TransactionLeftovers(install);
    ASSERT_EQ(folders.size(), 2u) << "a staging and a backup folder";
    for (const std::wstring& folder : folders) {
        const std::optional<AccessList> list = ReadFileAccessList(folder);
        ASSERT_TRUE(list && list->present);
        EXPECT_FALSE(AllowsEveryoneFullAccess(*list));
        for (const AccessEntry& entry : list->entries) EXPECT_NE(entry.sid, kEveryone) << testing::PrintToString(folder);
    }
    EXPECT_TRUE(IsFilePath(JournalPathFor(install)));
    first.RollBack();
    StagedInstall second(install);
    ASSERT_TRUE(second.Begin(false).ok());
    EXPECT_NE(second.StagingFolder(), first.StagingFolder()) << "a name is never used twice";
    second.RollBack();
    ExpectNoTransactionLeft(install);
}

}  // namespace
