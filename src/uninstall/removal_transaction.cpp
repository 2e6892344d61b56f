#include "uninstall/removal_transaction.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "base/path.h"
#include "payload/install_record_file.h"
#include "payload/journal_file.h"
#include "payload/transaction_folders.h"
#include "payload/install_record.h"
#include "registration/com_registration.h"
#include "registration/com_servers.h"
#include "system/admin_only_folder.h"
#include "system/console_output.h"
#include "system/file_find.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/random_name.h"
#include "uninstall/failure_text.h"
#include "uninstall/product_places.h"
#include "uninstall/registry_tree.h"

RemovalTransaction::RemovalTransaction(ProductScope scope)
    : scope_(std::move(scope)),
      extendedInstall_(ExtendedLengthPath(scope_.installFolder)),
      runName_(RandomHexName()),
      installTree_(extendedInstall_) {
    backup_ = ExtendedLengthPath(TransactionFoldersFor(scope_.installFolder, runName_).backup);
}

// A removal abandoned half-way (an exception would be a fault of ours) is put back, not left.
RemovalTransaction::~RemovalTransaction() {
    if (begun_ && !finished_) RollBack();
}

std::wstring RemovalTransaction::FileCopy(const std::wstring& relative) const { return backup_ + L"\\f\\" + relative; }
std::wstring RemovalTransaction::LinkCopy(std::size_t index) const { return backup_ + L"\\l" + std::to_wstring(index); }
std::wstring RemovalTransaction::UserDataCopy(const std::wstring& path) const {
    // A whole data folder is set aside beside itself, under a name of this run: a folder cannot be
    // moved to another volume, and the profile often lies on another than the install folder.
    if (IsUserDataFolder(scope_, path)) return ExtendedLengthPath(ParentOf(path) + L"\\." + NameOf(path) + L".~removed-" + runName_);
    return backup_ + L"\\u";
}

void RemovalTransaction::FinishCommitted() {
    installTree_.ReleaseAll();
    // The install's record goes with the install: the product is no longer installed.
    DeleteFileW(ExtendedLengthPath(InstallRecordPath(records_)).c_str());
    backupHeld_.reset();
    const bool backupGone = RemoveTreeNoFollow(backup_);
    for (const RemovalRecord& record : recorded_) {
        if (record.action == RemovalAction::UserData && IsUserDataFolder(scope_, record.path)) {
            RemoveTreeNoFollow(UserDataCopy(record.path));
        }
    }
    for (const RemovalRecord& record : recorded_) {
        if (record.action != RemovalAction::TidyFolder || !IsTidyableFolder(scope_, record.path)) continue;
        const std::wstring folder = ExtendedLengthPath(record.path);
        // Only an empty real folder goes: what a user keeps there keeps its folder.
        if (InspectEntry(folder) == EntryKind::Folder) RemoveDirectoryW(folder.c_str());
    }
    journal_.reset();
    if (backupGone) DeleteFileW(journalPath_.c_str());
}

void RemovalTransaction::RollBack() {
    if (!begun_ || finished_) return;
    finished_ = true;
    installTree_.ReleaseAll();
    bool restoredAll = true;
    std::vector<std::size_t> linkIndex(recorded_.size());
    for (std::size_t index = 0, links = 0; index < recorded_.size(); ++index) {
        if (recorded_[index].action == RemovalAction::Link) linkIndex[index] = links++;
    }
    HeldFolders install(extendedInstall_);
    install.HoldRoot();
    // Files and links are put back latest first, then the registry as it was saved, parents first.
    for (std::size_t index = recorded_.size(); index-- > 0;) {
        const RemovalRecord& record = recorded_[index];
        std::wstring copy;
        std::wstring target;
        DWORD flags = 0;
        switch (record.action) {
            case RemovalAction::File:
                copy = FileCopy(record.path);
                if (InspectEntry(copy) == EntryKind::Missing) continue;
                if (!install.HoldEnclosing(record.path)) {
                    restoredAll = false;
                    continue;
                }
                target = PathBelow(extendedInstall_, record.path);
                break;
            case RemovalAction::Link:
            case RemovalAction::UserData: {
                const bool isLink = record.action == RemovalAction::Link;
                // A journal read back names only the product's own places here; anything else
                // was never this removal's to put back.
                if (isLink ? !IsProductLink(scope_, record.path)
                           : !IsUserDataFile(scope_, record.path) && !IsUserDataFolder(scope_, record.path)) {
                    InstallLog::Get().Line(L"left untouched: " + record.path + L" (not one of the product's places)");
                    continue;
                }
                copy = isLink ? LinkCopy(linkIndex[index]) : UserDataCopy(record.path);
                if (InspectEntry(copy) == EntryKind::Missing) continue;
                if (!HoldRealFolder(ExtendedLengthPath(ParentOf(record.path)))) {
                    restoredAll = false;
                    continue;
                }
                target = ExtendedLengthPath(record.path);
                flags = MOVEFILE_COPY_ALLOWED | (InspectEntry(copy) == EntryKind::File ? MOVEFILE_REPLACE_EXISTING : 0);
                break;
            }
            default:
                continue;
        }
        if (!MoveFileExW(copy.c_str(), target.c_str(), flags)) {
            InstallLog::Get().Line(WithSystemError(L"could not put back " + PlainPath(target), GetLastError()));
            restoredAll = false;
        }
    }
    install.ReleaseAll();
    for (const RemovalRecord& record : recorded_) {
        if (record.action != RemovalAction::Key && record.action != RemovalAction::Value) continue;
        if (!IsProductOwnedKey(record.hive, record.path)) {
            InstallLog::Get().Line(L"left untouched: registry key " + record.path + L" (not one of the product's keys)");
            continue;
        }
        if (!RestoreRegistryRecord(record)) restoredAll = false;
    }
    // The record is still in place before the commit: a server put back is loaded again only
    // when it is the file the install wrote.
    std::vector<RecordedComServer> recordedServers;
    if (const std::optional<std::string> text = ReadInstallRecordFile(records_)) {
        if (RecordParse parsed = ParseInstallRecord(*text); parsed.record) recordedServers = parsed.record->comServers;
    }
    for (const RemovalRecord& record : recorded_) {
        if (record.action != RemovalAction::ComServer) continue;
        const std::wstring server = PathBelow(scope_.installFolder, record.path);
        if (InspectEntry(ExtendedLengthPath(server)) != EntryKind::File) continue;
        if (const auto refusal = ComServerDigestRefusal(recordedServers, Path(scope_.installFolder), server)) {
            InstallLog::Get().Line(L"COM server not loaded: " + server + L" (" + *refusal + L")");
            continue;
        }
        RegisterComServer(server);
    }
    if (restoredAll) {
        RemoveTransactionFiles();
        return;
    }
    // What could not be put back is still in the backup: it and the journal stay for the next
    // run, which tries again.
    journal_.reset();
    backupHeld_.reset();
}

void RemovalTransaction::RemoveTransactionFiles() {
    journal_.reset();
    bool backupGone = true;
    // Only a backup folder this object holds is the run's own to remove.
    if (backupHeld_) {
        backupHeld_.reset();
        backupGone = RemoveTreeNoFollow(backup_);
    }
    if (backupGone && !journalPath_.empty()) DeleteFileW(journalPath_.c_str());
}

bool RemovalTransaction::AdoptJournal(const std::wstring& journal) {
    const std::optional<std::wstring> text = ReadJournalText(ExtendedLengthPath(journal));
    std::optional<std::vector<RemovalRecord>> records = text ? ParseRemovalJournal(*text) : std::nullopt;
    const std::wstring installFolder = records ? RemovalInstallFolder(*records) : std::wstring();
    const std::wstring runName = records ? RemovalRunName(*records) : std::wstring();
    if (installFolder.empty() || runName.empty() || TransactionNamePrefix(installFolder).empty()) {
        SetAsideWithReason(journal, L"it is not a removal's journal");
        return false;
    }
    scope_ = ProductScopeFor(installFolder);
    extendedInstall_ = ExtendedLengthPath(installFolder);
    installTree_ = HeldFolders(extendedInstall_);
    runName_ = runName;
    backup_ = ExtendedLengthPath(TransactionFoldersFor(installFolder, runName).backup);
    journalPath_ = ExtendedLengthPath(journal);
    recorded_ = std::move(*records);
    records_ = SetupRecords::Hold();
    if (InspectEntry(extendedInstall_) == EntryKind::Link) {
        SetAsideWithReason(journal, L"its install folder " + installFolder + L" is a link");
        return false;
    }
    // Before its commit the install record still names the folder; after it the removal only
    // deletes what it moved into its own administrators-only backup.
    if (const std::optional<std::wstring> refusal =
            RecoveryFolderRefusal(installFolder, RemovalIsCommitted(recorded_))) {
        SetAsideWithReason(journal, *refusal);
        return false;
    }
    switch (InspectEntry(backup_)) {
        case EntryKind::Missing:
            return true;
        case EntryKind::Folder:
            backupHeld_ = HoldRealFolder(backup_, READ_CONTROL);
            if (backupHeld_ && IsAdminOnly(backupHeld_.get())) return true;
            [[fallthrough]];
        default:
            backupHeld_.reset();
            SetAsideWithReason(journal, L"its backup folder beside " + installFolder +
                                            L" is a link or could have been changed by others; left as it is");
            return false;
    }
}

void RemovalTransaction::RecoverInterrupted() {
    const SetupRecords records = SetupRecords::Hold();
    if (!records.valid()) return;
    std::vector<std::wstring> journals;
    CFileFindEx find;
    for (bool more = find.BeginSearch(records.Folder() + L"\\" + std::wstring(kRemovalJournalFilePattern)); more;) {
        more = find.NextEntry();
        // The system's pattern also matches short names; only the journal's own name counts.
        if (!find.IsDotEntry() && find.EntryName().ends_with(L".journal")) {
            journals.push_back(records.Folder() + L"\\" + find.EntryName());
        }
    }
    for (const std::wstring& journal : journals) {
        RemovalTransaction leftover{ProductScope{}};
        if (!leftover.AdoptJournal(journal)) continue;
        WriteDiagnostic("Recovering a removal that did not end");
        InstallLog::Get().Line(L"recovering the removal from " + leftover.scope_.installFolder + L" that did not end");
        leftover.begun_ = true;
        if (RemovalIsCommitted(leftover.recorded_)) {
            leftover.finished_ = true;
            leftover.FinishCommitted();
        } else {
            leftover.RollBack();
        }
    }
}
