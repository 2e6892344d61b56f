#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/unique_resource.h"
#include "payload/install_journal.h"
#include "payload/transaction_folders.h"
#include "payload/unpack_failure.h"

// One install's changes to its folder as a transaction. The payload is unpacked into a staging
// folder beside the install folder; only then are the staged items moved in, each item they
// replace moved into a backup folder first. Every change is written to the journal, and the
// journal flushed, before it is made, so a failure — or a kill, found by the next run — is
// undone from the journal alone: replaced items come back from the backup (a rename keeps their
// bytes, times and attributes), added items and made folders go, and an install folder this
// run made goes too.
//
// No link (symbolic link, junction, mount point) found at or below the install folder is ever
// followed: a link standing where the product has a file or folder fails the move-in before
// anything is moved, and every folder moved through is held open without delete sharing from
// its check to the end of its use, so it cannot be swapped for a link in between. The install
// folder itself may be a link; it is used as it leads.
class StagedInstall {
public:
    explicit StagedInstall(const std::wstring& installFolder);
    ~StagedInstall();

    StagedInstall(const StagedInstall&) = delete;
    StagedInstall& operator=(const StagedInstall&) = delete;

    // Puts the install folder back as a run killed before its end left it, from that run's
    // journal: it is rolled back, or only tidied when it had committed. Staging and backup folders
    // without a journal hold nothing to put back and are removed (never through a link).
    static void RecoverLeftovers(const std::wstring& installFolder);

    // Starts the journal and makes a fresh staging folder, and the install folder when it is
    // missing. `installFolderMadeByRun` says the run made the install folder before this (at
    // start-up), so that a rollback removes it too. False when any of it fails (nothing is then
    // left to undo but what RollBack undoes).
    bool Begin(bool installFolderMadeByRun);

    const std::wstring& StagingFolder() const { return staging_; }

    // True once anything of the install folder may have been changed (the move-in has begun).
    bool HasTouchedInstallFolder() const;

    // Moves every staged item into the install folder, calling `afterEachMove` (when given) after
    // each file or folder is moved. False, before anything is moved, when a link stands at an
    // item's path; false at the first item that cannot be moved (a file held without delete
    // sharing, a folder swapped for a link meanwhile).
    bool MoveIn(const std::function<void()>& afterEachMove = {});

    // Records that the install is about to write the files at `paths` (outside the staged items:
    // links in the start menu, on the desktop or in the install folder), keeping a copy of what is
    // there now in the backup folder. A rollback puts those copies back, or removes a file where
    // there was none. False when one cannot be copied (nothing is recorded then) or the records
    // cannot be written.
    bool ProtectFiles(const std::vector<std::wstring>& paths);

    // The install holds: the commit is recorded, then staging, backup and journal are removed on
    // a thread of their own while the caller goes on; this object's end waits for them. A run
    // that stops before they are gone leaves a committed journal, which the next run clears.
    void Commit();

    // The first file or folder a failed call could not make, move or copy, with the system's
    // error; an empty path when nothing of the kind failed (a link was met, the journal failed).
    const UnpackFailure& FirstFailure() const { return failure_; }

    // Undoes everything the journal records, then removes staging, backup and journal.
    void RollBack();

private:
    // Reports that `path` could not be used, keeps the first such failure; always false.
    bool Refuse(std::string_view message, const std::wstring& path);
    bool Record(const std::vector<JournalRecord>& records);
    // Where the earlier copy of the file of the `index`-th written-file record is kept.
    std::wstring WrittenFileCopy(std::size_t index) const;
    void RestoreWrittenFile(const std::wstring& path, std::size_t index);
    void RemoveTransactionFiles();

    TransactionFolders folders_;  // in extended-length form
    std::wstring staging_;        // as the unpacking is given it
    UniqueFileHandle journal_;
    std::vector<JournalRecord> recorded_;
    bool begun_ = false;
    bool finished_ = false;
    UnpackFailure failure_;
    // Removes what a committed install no longer needs; declared last, so it is joined before
    // anything it uses is destroyed.
    std::jthread cleanup_;
};
