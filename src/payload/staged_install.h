#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/unique_resource.h"
#include "payload/install_journal.h"
#include "payload/install_record.h"
#include "payload/setup_records.h"
#include "payload/staging_result.h"
#include "payload/transaction_folders.h"
#include "payload/unpack_failure.h"

// Whether a journal may have the installer put back or remove `path`, a file it recorded as
// written outside the staged items of `installFolder`: only the product's own links for that
// folder. Given by the layer that knows them.
using WrittenFileRule = std::function<bool(const std::wstring& installFolder, const std::wstring& path)>;

// One install's changes to its folder as a transaction. The payload is unpacked into a staging
// folder beside the install folder; only then are the staged items moved in, each item they
// replace moved into a backup folder first. Every change is written to the journal, and the
// journal flushed, before it is made, so a failure — or a kill, found by the next run — is
// undone from the journal alone: replaced items come back from the backup (a rename keeps their
// bytes, times and attributes), added items and made folders go, and an install folder this
// run made goes too.
//
// The elevated installer acts on what these hold, so only administrators can change them: the
// journal lives among the installer's records (SetupRecords), never beside the install folder;
// the staging and backup folders are made new for each run, under names nobody can guess, with
// an administrators-only access list, and held open without delete sharing while in use, so they
// cannot be renamed or swapped for links.
//
// No link (symbolic link, junction, mount point) found at or below the install folder is ever
// followed: the install folder itself must be a real folder, held the same way for the whole
// transaction; a link standing where the product has a file or folder fails the move-in before
// anything is moved, and every folder moved through is held open without delete sharing from
// its check to the end of its use, so it cannot be swapped for a link in between.
// A staged item as the move-in sees it: its path below the folder and whether it is a folder.
struct StagedItemView {
    std::wstring path;
    bool isFolder = false;
};

class StagedInstall {
public:
    explicit StagedInstall(const std::wstring& installFolder);
    ~StagedInstall();

    StagedInstall(const StagedInstall&) = delete;
    StagedInstall& operator=(const StagedInstall&) = delete;

    // At start-up: puts back every install folder that a run killed before its end left, as the
    // journals among the installer's records describe it — rolled back, or only tidied when it
    // had committed — whichever folder each names. A written-file record is acted on only when
    // `mayRestore` accepts it. Nothing a journal does not describe is entered or removed: a
    // journal that is not an install's, or whose folders are links or could have been changed by
    // others, is set aside with its folders as they are. The log names each.
    static void RecoverInterruptedInstalls(const WrittenFileRule& mayRestore);

    // Whatever stands beside `installFolder` under a transaction folder's name (earlier versions
    // kept their staging, backup and journal there, and anyone may plant such names) is left
    // untouched; the log names each.
    static void ReportUndescribedLeftovers(const std::wstring& installFolder);

    // Starts the journal, makes the run's staging and backup folders, and the install folder when
    // it is missing. `installFolderMadeByRun` says the run made the install folder before this (at
    // start-up), so that a rollback removes it too. False when any of it fails — an install folder
    // that is a link fails it, named as the failure, before anything is made (nothing is then left
    // to undo but what RollBack undoes).
    StagingResult Begin(bool installFolderMadeByRun);

    const std::wstring& StagingFolder() const { return staging_; }

    // True once anything of the install folder may have been changed (the move-in has begun).
    bool HasTouchedInstallFolder() const;

    // Before the move-in: the record of the install this one updates, read from the installer's
    // records. When it speaks of this install folder, the move-in also takes away what that
    // install made and the new version no longer ships: each file it lists that the staged tree
    // lacks goes into the backup folder (a rollback puts it back) when its size and CRC still
    // match the record — a changed one is kept, and the log names it — and each folder it made
    // that is then empty goes too. A record of another folder is acted on nowhere; the log says
    // its files are left.
    void RemoveWhatTheNewVersionDrops(InstallRecord previous);

    // Moves every staged item into the install folder, calling `afterEachMove` (when given) after
    // each file or folder is moved. A failure, before anything is moved, when a link stands at an
    // item's path; a failure at the first item that cannot be moved (a file held without delete
    // sharing, a folder swapped for a link meanwhile).
    StagingResult MoveIn(const std::function<void()>& afterEachMove = {});

    // What the install folder holds of the install after the move-in, below it: every staged file,
    // and the folders the move-in made together with those the previous install made that are
    // still there (sorted, so each folder comes before what lies in it).
    struct InstalledTree {
        std::vector<std::wstring> files;
        std::vector<std::wstring> folders;
    };
    const InstalledTree& Installed() const { return installed_; }

    // Writes the install's record under the run's own name among the installer's records,
    // recorded in the journal first; the commit puts it in place of the earlier record, and a
    // rollback (or a run killed before the commit) removes it, so the earlier record stays. A
    // failure when it cannot be written.
    StagingResult StageRecord(const std::string& recordText);

    // Makes the folder that holds the uninstaller the uninstall entry starts for this install:
    // new, administrators-only, among the installer's records and named after the run, recorded
    // in the journal first. A rollback (or a run killed before the commit) removes it; the commit
    // removes the earlier installs' ones. A failure when it cannot be made.
    StagingResult MakeUninstallerFolder();
    // That folder, once made; empty before.
    const std::wstring& UninstallerFolder() const { return uninstallerFolder_; }

    // Records that the install is about to write the files at `paths` (outside the staged items:
    // links in the start menu, on the desktop or in the install folder), keeping a copy of what is
    // there now in the backup folder. A rollback puts those copies back, or removes a file where
    // there was none. A failure when one cannot be copied (nothing is recorded then) or the
    // records cannot be written.
    StagingResult ProtectFiles(const std::vector<std::wstring>& paths);

    // The install holds: the commit is recorded, then staging, backup and journal are removed on
    // a thread of their own while the caller goes on; this object's end waits for them. A run
    // that stops before they are gone leaves a committed journal, which the next run clears.
    // A failure, with nothing changed, when the commit could not be recorded: the install has then
    // not reached its point of no return, and a kill would be rolled back, so the caller rolls back.
    StagingResult Commit();

    // Undoes everything the journal records, then removes staging, backup and journal.
    void RollBack();

private:
    // A leftover install from the journal at `journal`; false when it is not an install's.
    bool AdoptJournal(const std::wstring& journal, const WrittenFileRule& mayRestore);
    // Holds the staging and backup folders a journal names; false when one is there but is a
    // link or could have been changed by others.
    bool HoldLeftoverFolders();
    // The steps behind Begin, MoveIn, ProtectFiles and Commit; false when they stop.
    bool BeginTransaction(bool installFolderMadeByRun);
    bool MoveStagedItemsIn(const std::function<void()>& afterEachMove);
    bool CopyFilesAboutToBeWritten(const std::vector<std::wstring>& paths);
    bool WriteStagedRecord(const std::string& recordText);
    bool MakeRunUninstallerFolder();
    bool RecordCommit();
    // The files and folders of the previous record that the staged `items` lack: files to move
    // aside as journal records (the unchanged ones), folders (deepest first) to remove when empty.
    std::vector<JournalRecord> PlanDroppedFiles(const std::vector<StagedItemView>& items);
    std::vector<std::wstring> DroppedFolders(const std::vector<StagedItemView>& items) const;
    // Removes each of `folders` that is empty, recording it first.
    bool RemoveEmptyDroppedFolders(const std::vector<std::wstring>& folders);
    void NoteInstalledTree(const std::vector<StagedItemView>& items, const std::vector<JournalRecord>& plan);
    // The staged record's path and the record's own, beside the journal.
    std::wstring StagedRecordPath() const;
    std::wstring RecordPath() const;
    // Puts a staged record in place of the earlier one (at the commit, or when a committed
    // journal is tidied).
    void PutStagedRecordInPlace();
    // The run's uninstaller folder among the installer's records; empty without a run name.
    std::wstring RunUninstallerFolder() const;
    // Removes every uninstaller folder among the installer's records but the run's own (at the
    // commit, or when a committed journal is tidied); one still in use stays, and the log says so.
    void RemoveEarlierUninstallers() const;
    // What a step gives back: ok when it is `done`, else the first failure kept.
    StagingResult Outcome(bool done) const;
    // Reports that `path` could not be used, keeps the first such failure; false, so that a step
    // stops with `return Refuse(...)`.
    bool Refuse(std::string_view message, const std::wstring& path);
    bool Record(const std::vector<JournalRecord>& records);
    // Makes the run's staging and backup folders, new and administrators-only, and holds them.
    bool MakeRunFolders();
    // Names the install folder and the run's folders beside it for the run `runName`.
    void SetFolders(const std::wstring& installFolder, const std::wstring& runName);
    // Removes a staging or backup folder when `held` says it is the run's own; true when none is left.
    static bool RemoveRunFolder(const std::wstring& folder, UniqueFileHandle& held);
    // Where the earlier copy of the file of the `index`-th written-file record is kept.
    std::wstring WrittenFileCopy(std::size_t index) const;
    void RestoreWrittenFile(const std::wstring& path, std::size_t index);
    void RemoveTransactionFiles();

    TransactionFolders folders_;  // in extended-length form
    std::wstring staging_;        // as the unpacking is given it
    std::wstring plainInstall_;   // as the journal names it
    std::wstring runName_;        // names the staging and backup folders
    SetupRecords records_;
    std::wstring journalPath_;    // in extended-length form
    UniqueFileHandle journal_;
    // Held without delete sharing from their check (or making) to the transaction's end.
    UniqueFileHandle installHeld_;
    UniqueFileHandle stagingHeld_;
    UniqueFileHandle backupHeld_;
    std::wstring uninstallerFolder_;
    UniqueFileHandle uninstallerHeld_;
    WrittenFileRule mayRestore_;  // a recovered journal's rule; an install's own records need none
    std::vector<JournalRecord> recorded_;
    std::optional<InstallRecord> previous_;  // of this install folder, when there is one
    InstalledTree installed_;
    bool begun_ = false;
    bool finished_ = false;
    UnpackFailure failure_;
    // Removes what a committed install no longer needs; declared last, so it is joined before
    // anything it uses is destroyed.
    std::jthread cleanup_;
};
