// The removal as the uninstaller runs it, on a product installed by hand (a small fixture with
// every kind of item an install makes) and on one setup.exe installed: what goes, what stays,
// what is refused, and what a failure, a cancel or a kill puts back.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "payload/setup_records.h"
#include "support/child_process.h"
#include "support/demo_programs.h"
#include "support/prefix_snapshot.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/admin_only_folder.h"
#include "system/link_safe_files.h"
#include "system/install_log.h"
#include "system/known_folders.h"
#include "uninstall/installed_product.h"
#include "uninstall/removal_journal.h"
#include "uninstall/uninstall_run.h"

namespace {

const std::wstring kParent = L"C:\\quillo-removal";
const std::wstring kVictims = L"C:\\quillo-removal-victims";

class Progress : public UninstallProgress {
public:
    explicit Progress(int cancelAt = 0) : cancelAt_(cancelAt) {}
    void Status(const std::wstring&) override {}
    void Percent(int percent) override { last = percent; }
    bool CancelRequested() override { return ++asked_ == cancelAt_; }
    int last = -1;

private:
    int cancelAt_;
    int asked_ = 0;
};

UninstallOutcome Uninstall(UninstallRequest request = {}, int cancelAt = 0) {
    Progress progress(cancelAt);
    return RunUninstall(request, progress);
}

// The removal's log, for the reasons it gives.
class LoggedRun {
public:
    LoggedRun() : folder_(L"quillo-removal-log") { InstallLog::Get().Open(folder_ / L"removal.log"); }
    ~LoggedRun() { InstallLog::Get().Close(); }
    std::string Text() const { return ReadOrEmpty(folder_ / L"removal.log"); }

private:
    ScratchFolder folder_;
};

std::string Utf8(const std::wstring& text) { return Utf8FromWide(text); }

// Nothing of a removal is left among the installer's records or beside the install folder.
void ExpectNoTransactionLeft(const std::wstring& parent) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((parent + L"\\.ZEVudedEdudev.~*").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a backup folder is left: " << Utf8(found.cFileName);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    const std::wstring records = InstalledProduct::RecordPath();
    search = FindFirstFileW((records.substr(0, records.find_last_of(L'\\')) + L"\\uninstall-*.journal").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a journal is left: " << Utf8(found.cFileName);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

SnapshotIgnored Noise() {
    // Logs, and what Wine itself keeps changing while programs start and end.
    return {{GetTempDirectory().substr(0, GetTempDirectory().size() - 1), L"HKLM\\System\\CurrentControlSet\\Services",
             L"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Perflib", L"HKLM\\Hardware", L"HKCU\\Software\\Wine",
             L"HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Environment", L"HKCU\\Volatile Environment",
             L"C:\\windows\\Fonts", SetupRecords::Hold().Folder() + L"\\uninstaller-",
             // Scratch folders of tests running beside this one.
             ScratchRoot()}};
}

std::wstring JoinedLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\n";
    return text;
}

TEST(Uninstall, TakesOffEverythingTheRecordNamesAndNothingElse) {
    RemoveProductTraces();
    RemoveTree(kParent);
    CreateDirectoryW(kParent.c_str(), nullptr);
    const PrefixSnapshot before = TakePrefixSnapshot(Noise());
    InstalledProduct product(kParent);
    const UninstallOutcome outcome = Uninstall();
    EXPECT_EQ(outcome.end, UninstallEnd::Removed) << Utf8(outcome.reason);
    EXPECT_TRUE(outcome.kept.empty());
    EXPECT_EQ(JoinedLines(product.WhatIsThere()), L"");
    EXPECT_FALSE(PathExists(InstalledProduct::RecordPath())) << "the record goes with the install";
    ExpectNoTransactionLeft(kParent);
    // Compared before the fixture tidies up after itself, so that it hides nothing left behind.
    EXPECT_EQ(JoinedLines(SnapshotDifferences(before, TakePrefixSnapshot(Noise()))), L"");
}

TEST(Uninstall, KeepsWhatTheInstallDidNotMakeWithItsFoldersAndNamesIt) {
    InstalledProduct product(kParent);
    WriteWholeFile(product.Folder() + L"\\数据\\mine.txt", "a user's own");
    CreateDirectoryW((product.Folder() + L"\\My recordings").c_str(), nullptr);
    WriteWholeFile(product.Folder() + L"\\My recordings\\one.mp4", "recording");
    const LoggedRun log;
    const UninstallOutcome outcome = Uninstall();
    EXPECT_EQ(outcome.end, UninstallEnd::Removed) << Utf8(outcome.reason);
    std::vector<std::wstring> kept = outcome.kept;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::wstring>{product.Folder() + L"\\My recordings", product.Folder() + L"\\数据\\mine.txt"}));
    EXPECT_EQ(ReadOrEmpty(product.Folder() + L"\\数据\\mine.txt"), "a user's own");
    EXPECT_EQ(ReadOrEmpty(product.Folder() + L"\\My recordings\\one.mp4"), "recording");
    EXPECT_FALSE(PathExists(product.Folder() + L"\\数据\\深")) << "an emptied folder of the install goes";
    EXPECT_FALSE(PathExists(product.Folder() + L"\\Launcher.exe"));
    EXPECT_NE(log.Text().find("kept: " + Utf8(product.Folder()) + "\\My recordings"), std::string::npos) << log.Text();
}

TEST(Uninstall, DeletingUserDataTakesTheWholeDataFolder) {
    InstalledProduct product(kParent);
    const std::wstring dataFolder = GetLocalAppDataPath() + L"\\ZEVudedEdudevUser";
    WriteWholeFile(dataFolder + L"\\settings.json", "{}");
    // Cancelled once the folder is set aside (the first key is asked about after it): all of it comes back.
    const UninstallOutcome cancelled = Uninstall({.deleteUserData = true}, 9);
    EXPECT_EQ(cancelled.end, UninstallEnd::Cancelled);
    EXPECT_EQ(ReadOrEmpty(dataFolder + L"\\settings.json"), "{}");
    EXPECT_TRUE(IsFilePath(dataFolder + L"\\ZEVudedEdudevUser.ini"));
    for (const bool deleteUserData : {false, true}) {
        product.WriteRecord();
        WriteWholeFile(dataFolder + L"\\ZEVudedEdudevUser.ini", "[Globals]\r\n");
        const UninstallOutcome outcome = Uninstall({.deleteUserData = deleteUserData});
        EXPECT_EQ(outcome.end, UninstallEnd::Removed) << Utf8(outcome.reason);
        EXPECT_FALSE(PathExists(dataFolder + L"\\ZEVudedEdudevUser.ini"));
        // Without the choice, only the file the install wrote goes; the rest of the folder is the user's.
        EXPECT_EQ(PathExists(dataFolder + L"\\settings.json"), !deleteUserData);
        EXPECT_EQ(PathExists(dataFolder), !deleteUserData);
    }
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle aside(FindFirstFileW((GetLocalAppDataPath() + L"\\.ZEVudedEdudevUser.~*").c_str(), &found));
    EXPECT_FALSE(aside.valid()) << "the set-aside data folder is left: " << Utf8(found.cFileName);
}

struct Planted {
    const char* what;
    void (*plant)(InstallRecord&);
};

// A record lies among administrators' files, but whatever it names outside the install folder, the
// product's link folders and keys is refused with a reason, never acted on, and the rest goes.
TEST(Uninstall, NeverActsOnWhatARecordNamesOutsideTheProductsPlaces) {
    CreateDirectoryW(kVictims.c_str(), nullptr);
    const std::wstring victim = kVictims + L"\\victim.txt";
    const std::vector<Planted> cases = {
        {"a file as a link", [](InstallRecord& r) { r.links.push_back(kVictims + L"\\victim.txt"); }},
        {"a folder as a link folder", [](InstallRecord& r) { r.linkFolders.push_back(kVictims); }},
        {"a file as the version file", [](InstallRecord& r) { r.versionFile = kVictims + L"\\victim.txt"; }},
        {"another program's key", [](InstallRecord& r) { r.keys.push_back({RecordedHive::LocalMachine32, L"Software\\QuilloVictim"}); }},
        {"another program's value",
         [](InstallRecord& r) { r.values.push_back({RecordedHive::LocalMachine32, L"Software\\QuilloVictim", L"v", L"victim"}); }},
    };
    for (const Planted& planted : cases) {
        InstalledProduct product(kParent);
        WriteWholeFile(victim, "victim");
        WriteMachineValue(L"Software\\QuilloVictim", L"v", L"victim");
        planted.plant(product.Record());
        product.WriteRecord();
        const LoggedRun log;
        const UninstallOutcome outcome = Uninstall();
        EXPECT_EQ(outcome.end, UninstallEnd::Removed) << planted.what << ": " << Utf8(outcome.reason);
        EXPECT_EQ(ReadOrEmpty(victim), "victim") << planted.what;
        EXPECT_TRUE(MachineValueExists(L"Software\\QuilloVictim", L"v")) << planted.what;
        EXPECT_NE(log.Text().find("refused, left untouched"), std::string::npos) << planted.what << "\n" << log.Text();
        EXPECT_FALSE(PathExists(product.Folder() + L"\\Launcher.exe")) << planted.what;
        DeleteMachineKey(L"Software\\QuilloVictim");
    }
    RemoveTree(kVictims);
}

// A value the install wrote that a user changed since stays, unless it is in the product's own key.
TEST(Uninstall, AChangedValueGoesOnlyFromTheProductsOwnKey) {
    InstalledProduct product(kParent);
    // Values of keys the install did not create: only the values themselves are the removal's.
    product.Record().keys.clear();
    product.WriteRecord();
    WriteMachineValue(L"Software\\ZEVudedEdudev\\AppInfo", L"AppPath", L"changed by a user");
    WriteMachineValue(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制", L"DisplayName", L"changed");
    const UninstallOutcome outcome = Uninstall();
    EXPECT_EQ(outcome.end, UninstallEnd::Removed) << Utf8(outcome.reason);
    EXPECT_FALSE(MachineValueExists(L"Software\\ZEVudedEdudev\\AppInfo", L"AppPath"));
    EXPECT_FALSE(MachineValueExists(L"Software\\ZEVudedEdudev", L"InstallPath"));
    EXPECT_TRUE(MachineValueExists(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制", L"DisplayName"));
}

TEST(Uninstall, ADamagedRecordIsRefusedWithItsReasonAndNothingIsTouched) {
    InstalledProduct product(kParent);
    const std::string sound = SerializeInstallRecord(product.Record());
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "\x01\x02 not a record at all \xFF"},
        {"cut short", sound.substr(0, sound.size() / 2)},
        {"empty", ""},
    };
    const std::vector<std::wstring> installed = product.WhatIsThere();
    for (const auto& [what, text] : cases) {
        WriteWholeFile(InstalledProduct::RecordPath(), text);
        const UninstallOutcome outcome = Uninstall();
        EXPECT_EQ(outcome.end, UninstallEnd::Failed) << what;
        EXPECT_NE(outcome.reason.find(L"the install record is damaged: "), std::wstring::npos) << what << Utf8(outcome.reason);
        EXPECT_EQ(product.WhatIsThere(), installed) << what;
    }
}

// The install folder a record names passes the installer's own rule: a system folder is never
// removed from, whatever the record lists in it.
TEST(Uninstall, ARecordWhoseInstallFolderTheRuleRefusesTouchesNothing) {
    InstalledProduct product(kParent);
    const std::vector<std::wstring> installed = product.WhatIsThere();
    for (const std::wstring& folder : {GetSystemFolder() + L"\\", std::wstring(L"C:\\"), std::wstring(L"relative\\")}) {
        product.Record().installFolder = folder;
        product.WriteRecord();
        const UninstallOutcome outcome = Uninstall();
        EXPECT_EQ(outcome.end, UninstallEnd::Failed) << Utf8(folder);
        EXPECT_FALSE(outcome.reason.empty()) << Utf8(folder);
        EXPECT_EQ(product.WhatIsThere(), installed) << Utf8(folder);
    }
}

TEST(Uninstall, WithoutARecordTheProductIsNotInstalled) {
    DeleteFileW(InstalledProduct::RecordPath().c_str());
    const UninstallOutcome outcome = Uninstall();
    EXPECT_EQ(outcome.end, UninstallEnd::NotInstalled);
    EXPECT_EQ(outcome.reason, L"the product is not installed");
}

// Cancelled, or killed, before the commit at each kind of step: everything is as it was, the
// kill's after the next run's recovery.
TEST(Uninstall, ACancelOrAKillBeforeTheCommitPutsEverythingBack) {
    // The removal asks before each of 3 files, 1 version file, 3 links, the data file and 3 keys.
    for (const int at : {1, 3, 5, 8, 10, 12}) {
        InstalledProduct product(kParent);
        const std::vector<std::wstring> installed = product.WhatIsThere();
        const UninstallOutcome cancelled = Uninstall({}, at);
        EXPECT_EQ(cancelled.end, UninstallEnd::Cancelled) << at;
        EXPECT_EQ(JoinedLines(product.WhatIsThere()), JoinedLines(installed)) << "cancelled at " << at;
        ExpectNoTransactionLeft(kParent);

        const ChildResult killed = RunChild(L"\"" + BuildBinFolder() + L"uninstall_probe.exe\" " + std::to_wstring(at));
        EXPECT_EQ(killed.exitCode, 9u) << "the probe was not killed at " << at;
        RecoverInterruptedUninstalls();
        EXPECT_EQ(JoinedLines(product.WhatIsThere()), JoinedLines(installed)) << "killed at " << at;
        ExpectNoTransactionLeft(kParent);
    }
}

// What a removal killed half-way leaves: its administrators-only backup folder, holding `copies`
// (name, bytes), and its journal among the installer's records, which begins with the install
// folder and the run's name; `records` follow.
void PlantKilledRemoval(const std::wstring& install, const std::vector<std::pair<std::wstring, std::string>>& copies,
                        const std::vector<RemovalRecord>& records) {
    const std::wstring run = L"00000000000000bb";
    const std::wstring backup = install.substr(0, install.find_last_of(L'\\')) + L"\\.ZEVudedEdudev.~backup-" + run;
    UniqueFileHandle held = MakeAdminOnlyFolder(backup);
    ASSERT_TRUE(held.valid()) << Utf8(backup) << " error " << GetLastError();
    held.reset();
    for (const auto& [name, bytes] : copies) WriteWholeFile(backup + L"\\" + name, bytes);
    std::wstring text = FormatRemovalRecord({RemovalAction::InstallFolder, install}) +
                        FormatRemovalRecord({RemovalAction::RunFolder, run});
    for (const RemovalRecord& record : records) text += FormatRemovalRecord(record);
    const std::wstring journal = InstalledProduct::RecordPath().substr(0, InstalledProduct::RecordPath().find_last_of(L'\\')) +
                                 L"\\uninstall-00000000000000bb.journal";
    const UniqueFileHandle file = CreateAdminOnlyFile(journal, GENERIC_WRITE, 0);
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(AppendAndFlush(file.get(), text));
}

// A journal lies among administrators' files, but one read back puts back or removes only what is
// the product's: a file elsewhere is not overwritten from the backup, another program's key is not
// made, a folder elsewhere is not removed.
TEST(Uninstall, ARecoveredJournalActsOnlyOnTheProductsPlaces) {
    InstalledProduct product(kParent);
    CreateDirectoryW(kVictims.c_str(), nullptr);
    const std::wstring victim = kVictims + L"\\victim.txt";
    WriteWholeFile(victim, "victim");
    DeleteMachineKey(L"Software\\QuilloVictim");
    PlantKilledRemoval(product.Folder(), {{L"l0", "planted"}, {L"u", "planted"}},
                       {{RemovalAction::Link, victim},
                        {RemovalAction::UserData, victim},
                        {RemovalAction::Key, L"Software\\QuilloVictim", RecordedHive::LocalMachine32}});
    RecoverInterruptedUninstalls();
    EXPECT_EQ(ReadOrEmpty(victim), "victim");
    EXPECT_FALSE(MachineValueExists(L"Software\\QuilloVictim"));
    // What it names is dropped with the backup: none of it was ever the removal's.
    ExpectNoTransactionLeft(kParent);

    CreateDirectoryW((kVictims + L"\\empty").c_str(), nullptr);
    PlantKilledRemoval(product.Folder(), {}, {{RemovalAction::TidyFolder, kVictims + L"\\empty"}, {RemovalAction::Committed}});
    RecoverInterruptedUninstalls();
    EXPECT_TRUE(IsDirectoryPath(kVictims + L"\\empty"));
    ExpectNoTransactionLeft(kParent);
    RemoveTree(kVictims);
}

// Killed after its commit: the next run finishes it, removing the backup and the folders left empty.
TEST(Uninstall, TheNextRunFinishesARemovalKilledAfterItsCommit) {
    InstalledProduct product(kParent);
    const std::wstring inner = product.Folder() + L"\\数据\\深";
    DeleteFileW((inner + L"\\b.dat").c_str());
    PlantKilledRemoval(product.Folder(), {{L"f", ""}},
                       {{RemovalAction::TidyFolder, inner}, {RemovalAction::File, L"数据\\深\\b.dat"}, {RemovalAction::Committed}});
    RecoverInterruptedUninstalls();
    EXPECT_FALSE(PathExists(inner));
    EXPECT_TRUE(IsFilePath(product.Folder() + L"\\Launcher.exe")) << "a committed journal puts nothing back";
    ExpectNoTransactionLeft(kParent);
}

TEST(Uninstall, EndsTheProductsRunningProgramFirst) {
    InstalledProduct product(kParent);
    const UniqueHandle running = StartProgram(L"\"" + product.Folder() + L"\\Launcher.exe\" --stay");
    ASSERT_TRUE(running.valid());
    WaitForDemoLog(product.Folder(), 1);
    const UninstallOutcome outcome = Uninstall();
    EXPECT_EQ(outcome.end, UninstallEnd::Removed) << Utf8(outcome.reason);
    EXPECT_EQ(WaitForSingleObject(running.get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(PathExists(product.Folder() + L"\\Launcher.exe"));
}

TEST(Uninstall, AHeldFileNamesItsHolderAndEverythingIsPutBackOrItGoesAtRestart) {
    InstalledProduct product(kParent);
    const std::wstring held = product.Folder() + L"\\数据\\a.dat";
    const UniqueFileHandle holder(
        CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.valid());
    const std::vector<std::wstring> installed = product.WhatIsThere();

    const UninstallOutcome failed = Uninstall();
    EXPECT_EQ(failed.end, UninstallEnd::Failed);
    ASSERT_EQ(failed.heldBy.size(), 1u);
    EXPECT_TRUE(failed.heldBy[0].starts_with(held + L" (")) << Utf8(failed.heldBy[0]);
    EXPECT_NE(failed.reason.find(held), std::wstring::npos) << Utf8(failed.reason);
    EXPECT_EQ(JoinedLines(product.WhatIsThere()), JoinedLines(installed));
    ExpectNoTransactionLeft(kParent);

    const UninstallOutcome atRestart = Uninstall({.removeHeldAtRestart = true});
    EXPECT_EQ(atRestart.end, UninstallEnd::RemovedAtRestart) << Utf8(atRestart.reason);
    EXPECT_EQ(atRestart.heldBy.size(), 1u);
    EXPECT_EQ(JoinedLines(product.WhatIsThere()), held + L" (12 bytes)\n" + product.Folder() + L"\\数据\n" + product.Folder() + L"\n");
    EXPECT_NE(PendingFileRenames().find(L"数据\\a.dat"), std::wstring::npos);
}

}  // namespace

namespace {

// What Wine's own list of installed programs shows (its "uninstaller --list").
std::string InstalledProgramsList() {
    return RunChild(L"\"" + GetSystemFolder() + L"\\uninstaller.exe\" --list").output;
}

// setup.exe installs silently and the removal takes off what its record lists: the prefix is as
// it was before the install, apart from the logs, and Windows' list of programs no longer shows it.
TEST(Uninstall, TakesOffWhatSetupInstalledLeavingTheMachineAsBefore) {
    const std::wstring parent = L"C:\\quillo-removal-setup";
    RemoveTree(parent);
    CreateDirectoryW(parent.c_str(), nullptr);
    RemoveProductTraces();
    const PrefixSnapshot before = TakePrefixSnapshot(Noise());
    const ChildResult install = RunChild(QuotedSetupPath() + L" /silent \"/dir=" + parent + L"\"");
    ASSERT_EQ(install.exitCode, 0u) << install.output;
    if (!PathExists(InstalledProduct::RecordPath())) {
        RemoveTree(parent);
        RemoveProductTraces();
        GTEST_SKIP() << "this build's install writes no install record";
    }
    EXPECT_NE(InstalledProgramsList().find("Quillo"), std::string::npos);
    // The demo's first-run program notes its start beside itself; the product's own would not.
    DeleteFileW((parent + L"\\ZEVudedEdudev\\demo.log").c_str());

    const UninstallOutcome outcome = Uninstall();
    EXPECT_EQ(outcome.end, UninstallEnd::Removed) << Utf8(outcome.reason);
    EXPECT_EQ(JoinedLines(outcome.kept), L"");
    EXPECT_EQ(JoinedLines(SnapshotDifferences(before, TakePrefixSnapshot(Noise()))), L"");
    EXPECT_EQ(InstalledProgramsList().find("Quillo"), std::string::npos);
    RemoveTree(parent);
}

}  // namespace
