#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "payload/held_folders.h"
#include "payload/install_record.h"
#include "payload/setup_records.h"
#include "uninstall/product_scope.h"
#include "uninstall/removal_journal.h"

// One removal's changes to the machine as a transaction: every file, link and data file is moved
// into a backup folder and every registry key and value is saved into the journal before it is
// deleted, each change recorded and the journal flushed before it is made. Until the commit, a
// failure, a cancel or a kill (found by the next run) puts everything back from the journal and
// the backup alone; after it, only the backup and the folders left empty go.
//
// The elevated removal acts on what these hold, so only administrators can change them: the
// journal lives among the installer's records (beside the install journals, under its own name),
// and the backup folder is made new beside the install folder under a name nobody can guess, with
// an administrators-only access list, held open without delete sharing while in use. No link
// found in the install folder or a user's data folder is ever followed or moved: every folder
// moved through is held as a real folder from its check to the end of the move.
class RemovalTransaction {
public:
    explicit RemovalTransaction(ProductScope scope);
    ~RemovalTransaction();

    RemovalTransaction(const RemovalTransaction&) = delete;
    RemovalTransaction& operator=(const RemovalTransaction&) = delete;

    // Starts the journal (naming `tidyFolders`, removed after the commit when empty) and makes the
    // backup folder. False, with Failure() telling why, when any of it fails.
    bool Begin(const std::vector<std::wstring>& tidyFolders);

    enum class Move { Done, Missing, Refused, Held, Failed };
    // Moves the file at `relative` below the install folder aside. Missing: nothing is there.
    // Refused: a link or a folder stands there, or a folder on its way is no real folder (it is
    // left untouched, and the log says so). Held: a program holds it (it stays in place). Failed:
    // the move failed otherwise, or the journal could not be written.
    Move MoveFileAside(const std::wstring& relative);
    // The same for a link of the product (absolute) and for the user's data file or whole folder.
    Move MoveLinkAside(const std::wstring& path);
    Move MoveUserDataAside(const std::wstring& path, bool wholeFolder);

    // Records that the COM server at `relative` is about to be unregistered, so a rollback registers it again.
    bool RecordComServer(const std::wstring& relative);

    // Saves the key with all it holds in the journal, then deletes it. False when it could not be
    // read whole, saved or deleted.
    bool DeleteKey(RecordedHive hive, const std::wstring& key);
    // Saves the value as it is now in the journal, then deletes it.
    bool DeleteValue(const RemovalRecord& value);

    // The point of no return: recorded, then the backup and the folders left empty go, then the
    // journal. False, with nothing changed, when the commit could not be recorded (the caller rolls back).
    bool Commit();
    // Puts back everything the journal records, then removes the backup and the journal; an item
    // that cannot be put back stays in the backup with the journal, for the next run to try again.
    void RollBack();

    // Why the last failing step failed, in plain words.
    const std::wstring& Failure() const { return failure_; }
    const std::wstring& InstallFolder() const { return scope_.installFolder; }

    // At start-up: every removal a kill interrupted, as the journals among the installer's records
    // describe it, is rolled back (or, when it had committed, finished). A journal that is not a
    // removal's, or whose backup folder is a link or could have been changed by others, is set
    // aside with its folders as they are; a record naming anything outside the product's own
    // places is never acted on. The log names each.
    static void RecoverInterrupted();

private:
    bool AdoptJournal(const std::wstring& journal);
    bool Record(const std::vector<RemovalRecord>& records);
    bool Fail(const std::wstring& reason);
    // Moves `target`, which is `relative` below the root of `held`, to `to` once the journal holds
    // `record`, every folder on its way held as a real folder meanwhile.
    Move MoveAside(HeldFolders& held, const std::wstring& relative, const std::wstring& target, const std::wstring& to,
                   const RemovalRecord& record, bool folderAllowed);
    // Where the backup keeps a moved file, the `index`-th link and the user's data file (or where
    // the user's whole data folder at `path` is set aside).
    std::wstring FileCopy(const std::wstring& relative) const;
    std::wstring LinkCopy(std::size_t index) const;
    std::wstring UserDataCopy(const std::wstring& path) const;
    void FinishCommitted();
    void RemoveTransactionFiles();

    ProductScope scope_;
    std::wstring extendedInstall_;
    std::wstring runName_;
    std::wstring backup_;       // extended-length form
    SetupRecords records_;
    std::wstring journalPath_;  // extended-length form
    UniqueFileHandle journal_;
    UniqueFileHandle backupHeld_;
    HeldFolders installTree_;
    std::vector<RemovalRecord> recorded_;
    std::size_t links_ = 0;
    bool begun_ = false;
    bool finished_ = false;
    std::wstring failure_;
};
