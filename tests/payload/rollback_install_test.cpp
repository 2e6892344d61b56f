// setup.exe /silent over an installed version 1 that fails or is killed half-way: afterwards
// version 1 is there byte for byte, with its times and attributes, and nothing of the attempt is
// left beside it. A fresh install that fails leaves no install folder.

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "payload/install_record_file.h"
#include "payload/setup_records.h"
#include "payload/transaction_folders.h"
#include "support/earlier_install.h"
#include "support/access_list.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "system/admin_only_folder.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"
#include "tree_compare.h"

namespace {

// What Wine can show of a list: no entry for any group an ordinary user is in.
void ExpectClosedToOrdinaryUsers(const std::wstring& path) {
    SCOPED_TRACE(testing::PrintToString(path));
    const std::optional<AccessList> list = ReadFileAccessList(path);
    ASSERT_TRUE(list && list->present);
    for (const AccessEntry& entry : list->entries) {
        for (const wchar_t* others : {kEveryone, L"S-1-5-32-545", L"S-1-5-11", L"S-1-5-4"}) {
            EXPECT_NE(entry.sid, others) << testing::PrintToString(entry);
        }
    }
}

// Version 1 as a user has it: the payload's names with other bytes and older times, one of them
// read-only, a file the new version no longer ships, and the version file its install wrote.
void InstallVersionOne(const std::wstring& install) {
    ASSERT_TRUE(EnsureDirectory(install + L"\\data\\nested"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0.0.1\r\n"));
    ASSERT_TRUE(RecordEarlierInstall(install));
    ASSERT_TRUE(WriteWholeFile(install + L"\\readme.txt", "version 1 readme"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\data\\blob.bin", "version 1 blob"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\data\\nested\\deep.txt", "version 1 deep"));
    ASSERT_TRUE(WriteWholeFile(install + L"\\only-in-1.txt", "version 1 only"));
    const UniqueFileHandle readme(CreateFileW((install + L"\\readme.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    const FILETIME longAgo{0x5A2B0000, 0x01D00000};
    ASSERT_TRUE(SetFileTime(readme.get(), nullptr, nullptr, &longAgo));
    ASSERT_TRUE(SetFileAttributesW((install + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY));
}

TEST(RollbackInstall, ADamagedPayloadLeavesVersionOneAsItWas) {
    const ScratchFolder parent(L"quillo-rollback-damaged");
    const std::wstring install = parent / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);

    const ChildResult run = RunSetupVariant(L"flipped", parent.path());
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

// The held file is met while moving in, after other files of version 1 were already replaced.
TEST(RollbackInstall, AFileHeldOpenFailsTheInstallAndEveryReplacedFileComesBack) {
    const ScratchFolder parent(L"quillo-rollback-held");
    const std::wstring install = parent / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);
    {
        const UniqueFileHandle held(CreateFileW((install + L"\\data\\nested\\deep.txt").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        const ChildResult run = RunSetupVariant(L"good", parent.path());
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
        EXPECT_NE(run.output.find("Can not delete output file"), std::string::npos) << run.output;
    }
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

TEST(RollbackInstall, AFailedFreshInstallLeavesNoInstallFolder) {
    for (const wchar_t* variant : {L"flipped", L"missing"}) {
        const ScratchFolder parent(L"quillo-rollback-fresh");
        const std::wstring install = parent / L"ZEVudedEdudev";
        const ChildResult run = RunSetupVariant(variant, parent.path());
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, ExitValue(ExitCode::InstallFailed)) << run.output;
        EXPECT_FALSE(PathExists(install)) << testing::PrintToString(variant);
        ExpectNoTransactionLeft(install);
    }
}

// setup_pausable.exe stopped for good at `point` of its install, then ended as a power cut would;
// `whilePaused` runs while it is stopped there.
void KillInstallAt(const std::wstring& point, const std::wstring& parent,
                   const std::function<void()>& whilePaused = {}) {
    const std::wstring eventName = L"quillo-rollback-paused-" + std::to_wstring(GetCurrentProcessId());
    const UniqueHandle paused(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(paused.valid());
    SetEnvironmentVariableW(L"QUILLO_PAUSE_AT", point.c_str());
    SetEnvironmentVariableW(L"QUILLO_PAUSED_EVENT", eventName.c_str());
    std::wstring commandLine = L"\"" + BuildBinFolder() + L"setup_pausable.exe\" /silent \"/dir=" + parent + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &info);
    SetEnvironmentVariableW(L"QUILLO_PAUSE_AT", nullptr);
    SetEnvironmentVariableW(L"QUILLO_PAUSED_EVENT", nullptr);
    ASSERT_TRUE(started);
    const UniqueHandle process(info.hProcess);
    CloseHandle(info.hThread);
    const HANDLE waits[] = {paused.get(), process.get()};
    const DWORD reached = WaitForMultipleObjects(2, waits, FALSE, 60000);
    if (reached == WAIT_OBJECT_0 && whilePaused) whilePaused();
    TerminateProcess(process.get(), 9);
    WaitForSingleObject(process.get(), INFINITE);
    ASSERT_EQ(reached, WAIT_OBJECT_0) << "the install never reached the point";
}

class KilledInstall : public testing::TestWithParam<const wchar_t*> {};

// The next run puts version 1 back before anything else; its own install then fails (it carries
// no payload), so what is seen afterwards is what the recovery left.
TEST_P(KilledInstall, TheNextRunPutsVersionOneBack) {
    const ScratchFolder parent(L"quillo-rollback-killed");
    const std::wstring install = parent / L"ZEVudedEdudev";
    InstallVersionOne(install);
    const auto versionOne = SnapshotTree(install);

    KillInstallAt(GetParam(), parent.path(), [&install] {
        // What the elevated install acts on is closed to every ordinary user while it runs.
        const std::vector<std::wstring> folders = TransactionLeftovers(install);
        EXPECT_EQ(folders.size(), 2u) << "a staging and a backup folder";
        for (const std::wstring& folder : folders) ExpectClosedToOrdinaryUsers(folder);
    });
    EXPECT_TRUE(PathExists(JournalPathFor(install))) << "the killed run left its journal among the installer's records";
    EXPECT_FALSE(PathExists(parent / L".ZEVudedEdudev.~journal")) << "nothing beside the install folder";
    const ChildResult next = RunSetupVariant(L"missing", parent.path());
    ASSERT_TRUE(next.started);
    EXPECT_EQ(next.exitCode, ExitValue(ExitCode::InstallFailed)) << next.output;
    EXPECT_EQ(SnapshotTree(install), versionOne);
    ExpectNoTransactionLeft(install);
}

// The links an install writes, as they are now (nothing where there is none).
std::map<std::wstring, std::string> ProductLinks(const std::wstring& install) {
    std::map<std::wstring, std::string> links;
    std::vector<std::wstring> paths = {install + L"\\访问官方网站.url"};
    for (const int folder : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_PROGRAMS}) {
        wchar_t found[MAX_PATH] = {};
        if (!SHGetSpecialFolderPathW(nullptr, found, folder, FALSE)) continue;
        paths.push_back(std::wstring(found) + L"\\Quillo屏幕录制.lnk");
        paths.push_back(std::wstring(found) + L"\\Quillo屏幕录制\\Quillo屏幕录制.lnk");
        paths.push_back(std::wstring(found) + L"\\Quillo屏幕录制\\卸载.lnk");
        paths.push_back(std::wstring(found) + L"\\Quillo屏幕录制\\访问官方网站.url");
    }
    for (const std::wstring& path : paths) {
        std::string bytes;
        links[path] = ReadWholeFile(path, bytes) ? bytes : "(none)";
    }
    return links;
}

// Killed after writing its links: the next run removes them again (or puts back the earlier
// ones), and the folder the killed run made goes too.
TEST(RollbackInstall, AFreshInstallKilledWhileRegisteringLeavesNoFolderAndNoLink) {
    const ScratchFolder parent(L"quillo-rollback-killed-fresh");
    const std::wstring install = parent / L"ZEVudedEdudev";
    // Regression: undoing the desktop link removed the shared desktop folder with it when the
    // link had been its only file, as on a fresh system.
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_COMMON_DESKTOPDIRECTORY, TRUE));
    const auto linksBefore = ProductLinks(install);
    KillInstallAt(L"registering", parent.path());
    EXPECT_NE(ProductLinks(install), linksBefore) << "the killed run wrote its links";
    const ChildResult next = RunSetupVariant(L"missing", parent.path());
    ASSERT_TRUE(next.started);
    EXPECT_EQ(next.exitCode, ExitValue(ExitCode::InstallFailed)) << next.output;
    EXPECT_FALSE(PathExists(install));
    EXPECT_EQ(ProductLinks(install), linksBefore);
    EXPECT_TRUE(PathExists(desktop)) << "the shared desktop folder went with the link";
    ExpectNoTransactionLeft(install);
}

void WriteJournal(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(
        WriteWholeFile(path, std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t))));
}

struct PlantedJournal {
    const char* what;
    bool besideTheInstallFolder;  // where earlier versions kept it; else among the installer's records
};

// A journal names files outside the install folder, one in the Windows folder, with copies to put
// there: the next run leaves both as they are, whether the journal was planted where earlier
// versions kept theirs (where any user may write; it is never read) or stands among the
// installer's own records (only the product's links are its to put back).
TEST(RollbackInstall, AJournalNeverChangesFilesOutsideTheProduct) {
    for (const PlantedJournal planted : {PlantedJournal{"beside the install folder", true},
                                         PlantedJournal{"among the installer's records", false}}) {
        SCOPED_TRACE(planted.what);
        const ScratchFolder parent(L"quillo-rollback-planted");
        const std::wstring install = parent / L"ZEVudedEdudev";
        InstallVersionOne(install);
        const auto versionOne = SnapshotTree(install);
        wchar_t windows[MAX_PATH] = {};
        ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
        const std::wstring system = std::wstring(windows) + L"\\quillo-planted-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
        const std::wstring outside = parent / L"outside.txt";
        ASSERT_TRUE(WriteWholeFile(system, "system file"));
        ASSERT_TRUE(WriteWholeFile(outside, "outside file"));
        const std::wstring written = L"W\t" + system + L"\nW\t" + outside + L"\n";
        std::wstring backup;
        if (planted.besideTheInstallFolder) {
            backup = parent / L".ZEVudedEdudev.~backup";
            ASSERT_TRUE(EnsureDirectory(backup));
            ASSERT_TRUE(WriteWholeFile(backup + L"\\readme.txt", "planted"));
            WriteJournal(parent / L".ZEVudedEdudev.~journal", written + L"B\treadme.txt\nA\treadme.txt\n");
        } else {
            const std::wstring run = L"00000000000000dd";
            backup = TransactionFoldersFor(install, run).backup;
            ASSERT_TRUE(MakeAdminOnlyFolder(backup).valid());
            WriteJournal(JournalPathFor(install), L"I\t" + install + L"\nT\t" + run + L"\n" + written);
        }
        ASSERT_TRUE(WriteWholeFile(backup + L"\\~written0", "planted"));
        ASSERT_TRUE(WriteWholeFile(backup + L"\\~written1", "planted"));

        const ChildResult next = RunSetupVariant(L"missing", parent.path());
        ASSERT_TRUE(next.started);
        EXPECT_EQ(next.exitCode, ExitValue(ExitCode::InstallFailed)) << next.output;
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(system, bytes) && bytes == "system file") << bytes;
        EXPECT_TRUE(ReadWholeFile(outside, bytes) && bytes == "outside file") << bytes;
        EXPECT_EQ(SnapshotTree(install), versionOne);
        EXPECT_FALSE(PathExists(JournalPathFor(install)));
        DeleteFileW(system.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Points, KilledInstall, testing::Values(L"unpacking", L"moving-in", L"registering", L"recorded"));

// A run killed once its new record is written, before its commit: the next run removes that
// record, and the record of the install it updated stays in place byte for byte.
TEST(RollbackInstall, AnUpdateKilledAfterWritingItsRecordLeavesTheEarlierRecord) {
    const ScratchFolder parent(L"quillo-rollback-killed-record");
    const ChildResult first = RunSetupVariant(L"dropped", parent.path());
    ASSERT_EQ(first.exitCode, ExitValue(ExitCode::Success)) << first.output;
    const std::optional<std::string> recordBefore = ReadInstallRecordFile(SetupRecords::Hold());
    ASSERT_TRUE(recordBefore.has_value());

    KillInstallAt(L"recorded", parent.path());
    const ChildResult next = RunSetupVariant(L"missing", parent.path());
    EXPECT_EQ(next.exitCode, ExitValue(ExitCode::InstallFailed)) << next.output;
    EXPECT_EQ(ReadInstallRecordFile(SetupRecords::Hold()), recordBefore);
    EXPECT_EQ(StagedInstallRecordsLeft(), std::vector<std::wstring>{});
    ExpectNoTransactionLeft(parent / L"ZEVudedEdudev");
}

}  // namespace
