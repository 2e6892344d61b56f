#include "uninstall/removal_transaction.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "payload/install_record_file.h"
#include "payload/journal_file.h"
#include "payload/transaction_folders.h"
#include "registration/com_registration.h"
#include "system/admin_only_folder.h"
#include "system/console_output.h"
#include "system/file_find.h"
#include "system/folder_identity.h"
#include "system/install_log.h"
#include "system/known_folders.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/random_name.h"
#include "system/system_error_text.h"
#include "uninstall/product_places.h"
#include "uninstall/registry_tree.h"

namespace {

std::wstring ParentOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

bool IsHeldError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

std::wstring WithError(const std::wstring& text, DWORD error) {
    const std::wstring system = SystemErrorText(error);
    return system.empty() ? text : text + L" (" + system + L")";
}

}  // namespace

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

bool RemovalTransaction::Fail(const std::wstring& reason) {
    failure_ = reason;
    InstallLog::Get().Line(L"removal: " + reason);
    return false;
}

bool RemovalTransaction::Record(const std::vector<RemovalRecord>& records) {
    std::wstring text;
    for (const RemovalRecord& record : records) text += FormatRemovalRecord(record);
    // Recorded as intended even when the write fails: a rollback over a record whose change was
    // never made finds nothing of it to put back.
    recorded_.insert(recorded_.end(), records.begin(), records.end());
    if (journal_ && AppendAndFlush(journal_.get(), text)) return true;
    return Fail(WithError(L"the removal's journal could not be written: " + PlainPath(journalPath_), GetLastError()));
}

bool RemovalTransaction::Begin(const std::vector<std::wstring>& tidyFolders) {
    if (backup_.empty()) return Fail(L"the install folder has no parent folder: " + scope_.installFolder);
    records_ = SetupRecords::Hold();
    if (!records_.valid()) return Fail(L"the installer's records could not be opened: " + records_.Folder());
    journalPath_ = ExtendedLengthPath(records_.Folder() + L"\\" + RemovalJournalFileName(FolderIdentity(scope_.installFolder)));
    journal_ = CreateAdminOnlyFile(journalPath_, GENERIC_WRITE, FILE_SHARE_READ);
    if (!journal_) {
        return Fail(WithError(L"the removal's journal could not be made: " + PlainPath(journalPath_), GetLastError()));
    }
    begun_ = true;
    // The backup folder is named in the journal before it is made, so a kill in between leaves
    // nothing the next run does not know of.
    std::vector<RemovalRecord> opening = {{RemovalAction::InstallFolder, scope_.installFolder},
                                          {RemovalAction::RunFolder, runName_}};
    for (const std::wstring& folder : tidyFolders) opening.push_back({RemovalAction::TidyFolder, folder});
    if (!Record(opening)) return false;
    backupHeld_ = MakeAdminOnlyFolder(backup_);
    if (!backupHeld_) return Fail(WithError(L"the backup folder could not be made: " + PlainPath(backup_), GetLastError()));
    SetFileAttributesW(backup_.c_str(), FILE_ATTRIBUTE_HIDDEN);
    switch (InspectEntry(extendedInstall_)) {
        case EntryKind::Missing:
            return true;
        case EntryKind::Folder:
            if (installTree_.HoldRoot()) return true;
            [[fallthrough]];
        default:
            return Fail(L"the install folder is no real folder (a link?): " + scope_.installFolder);
    }
}

RemovalTransaction::Move RemovalTransaction::MoveAside(HeldFolders& held, const std::wstring& relative,
                                                       const std::wstring& target, const std::wstring& to,
                                                       const RemovalRecord& record, bool folderAllowed) {
    const std::wstring shown = PlainPath(target);
    if (!held.HoldEnclosing(relative)) {
        if (InspectEntry(target) == EntryKind::Missing) return Move::Missing;
        InstallLog::Get().Line(L"left untouched: " + shown + L" (a folder on its way is no real folder)");
        return Move::Refused;
    }
    const EntryKind found = InspectEntry(target);
    if (found == EntryKind::Missing) return Move::Missing;
    if (found == EntryKind::Link || (found == EntryKind::Folder && !folderAllowed)) {
        InstallLog::Get().Line(L"left untouched: " + shown + (found == EntryKind::Link ? L" (it is a link)" : L" (it is a folder)"));
        return Move::Refused;
    }
    held.Release(relative);
    if (!Record({record})) return Move::Failed;
    CreateDirectoriesOnPath(to);
    // Moving into the backup folder keeps the item's bytes, times, attributes and access list; a
    // link or data file on another volume than the install folder is copied there instead.
    const DWORD flags = record.action == RemovalAction::File ? 0 : MOVEFILE_COPY_ALLOWED;
    if (MoveFileExW(target.c_str(), to.c_str(), flags)) return Move::Done;
    const DWORD error = GetLastError();
    if (found == EntryKind::File && IsHeldError(error)) return Move::Held;
    Fail(WithError(L"could not move " + shown + L" aside", error));
    return Move::Failed;
}

RemovalTransaction::Move RemovalTransaction::MoveFileAside(const std::wstring& relative) {
    if (InspectEntry(extendedInstall_) == EntryKind::Missing) return Move::Missing;
    return MoveAside(installTree_, relative, PathBelow(extendedInstall_, relative), FileCopy(relative),
                     {RemovalAction::File, relative}, false);
}

std::wstring RemovalTransaction::FileCopy(const std::wstring& relative) const { return backup_ + L"\\f\\" + relative; }
std::wstring RemovalTransaction::LinkCopy(std::size_t index) const { return backup_ + L"\\l" + std::to_wstring(index); }
std::wstring RemovalTransaction::UserDataCopy(const std::wstring& path) const {
    // A whole data folder is set aside beside itself, under a name of this run: a folder cannot be
    // moved to another volume, and the profile often lies on another than the install folder.
    if (IsUserDataFolder(scope_, path)) return ExtendedLengthPath(ParentOf(path) + L"\\." + NameOf(path) + L".~removed-" + runName_);
    return backup_ + L"\\u";
}

RemovalTransaction::Move RemovalTransaction::MoveLinkAside(const std::wstring& path) {
    HeldFolders folder(ExtendedLengthPath(ParentOf(path)));
    if (!folder.HoldRoot()) return InspectEntry(ExtendedLengthPath(path)) == EntryKind::Missing ? Move::Missing : Move::Refused;
    const Move moved = MoveAside(folder, NameOf(path), ExtendedLengthPath(path), LinkCopy(links_), {RemovalAction::Link, path}, false);
    // Every link record names its copy by its place among them, moved or not.
    if (moved == Move::Done || moved == Move::Held || moved == Move::Failed) ++links_;
    return moved;
}

RemovalTransaction::Move RemovalTransaction::MoveUserDataAside(const std::wstring& path, bool wholeFolder) {
    // Held from the profile folder down: a user can put links in their own profile, and none of
    // them may lead the removal elsewhere.
    for (const std::wstring& profile : scope_.profileFolders) {
        const std::optional<std::wstring> relative = RelativeBelow(profile, path);
        if (!relative) continue;
        HeldFolders held(ExtendedLengthPath(profile));
        if (!held.HoldRoot()) return Move::Refused;
        return MoveAside(held, *relative, ExtendedLengthPath(path), UserDataCopy(path), {RemovalAction::UserData, path},
                         wholeFolder);
    }
    InstallLog::Get().Line(L"left untouched: " + path + L" (in no user's profile)");
    return Move::Refused;
}

bool RemovalTransaction::RecordComServer(const std::wstring& relative) {
    return Record({{RemovalAction::ComServer, relative}});
}

bool RemovalTransaction::DeleteKey(RecordedHive hive, const std::wstring& key) {
    const std::optional<std::vector<RemovalRecord>> saved = SnapshotKeyTree(hive, key);
    if (!saved) return Fail(L"the key could not be read whole: " + key);
    if (saved->empty()) return true;
    if (!Record(*saved)) return false;
    if (DeleteKeyTree(hive, key)) return true;
    return Fail(WithError(L"the key could not be deleted: " + key, GetLastError()));
}

bool RemovalTransaction::DeleteValue(const RemovalRecord& value) {
    if (!Record({value})) return false;
    if (::DeleteValue(value.hive, value.path, value.name)) return true;
    return Fail(L"the value could not be deleted: " + value.path + L"\\" + value.name);
}

bool RemovalTransaction::Commit() {
    if (!begun_ || finished_) return false;
    if (!Record({{RemovalAction::Committed}})) {
        // Not recorded as committed, so not one: a rollback must not take the record for done.
        recorded_.pop_back();
        return false;
    }
    finished_ = true;
    FinishCommitted();
    return true;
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
            InstallLog::Get().Line(WithError(L"could not put back " + PlainPath(target), GetLastError()));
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
    for (const RemovalRecord& record : recorded_) {
        if (record.action != RemovalAction::ComServer) continue;
        const std::wstring server = PathBelow(scope_.installFolder, record.path);
        if (InspectEntry(ExtendedLengthPath(server)) == EntryKind::File) RegisterComServer(server);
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
