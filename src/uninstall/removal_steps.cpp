#include "uninstall/removal_transaction.h"

#include <windows.h>

#include <optional>

#include "base/path.h"
#include "system/admin_only_folder.h"
#include "system/folder_identity.h"
#include "system/install_log.h"
#include "system/known_folders.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "uninstall/failure_text.h"
#include "uninstall/registry_tree.h"

// The steps of a removal that change the machine, each recorded before it is made; their undoing
// is the transaction's, beside the recovery that setup.exe runs too.

namespace {

bool IsHeldError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

}  // namespace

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
    return Fail(WithSystemError(L"the removal's journal could not be written: " + PlainPath(journalPath_), GetLastError()));
}

bool RemovalTransaction::Begin(const std::vector<std::wstring>& tidyFolders) {
    if (backup_.empty()) return Fail(L"the install folder has no parent folder: " + scope_.installFolder);
    records_ = SetupRecords::Hold();
    if (!records_.valid()) return Fail(L"the installer's records could not be opened: " + records_.Folder());
    journalPath_ = ExtendedLengthPath(records_.Folder() + L"\\" + RemovalJournalFileName(FolderIdentity(scope_.installFolder)));
    journal_ = CreateAdminOnlyFile(journalPath_, GENERIC_WRITE, FILE_SHARE_READ);
    if (!journal_) {
        return Fail(WithSystemError(L"the removal's journal could not be made: " + PlainPath(journalPath_), GetLastError()));
    }
    begun_ = true;
    // The backup folder is named in the journal before it is made, so a kill in between leaves
    // nothing the next run does not know of.
    std::vector<RemovalRecord> opening = {{RemovalAction::InstallFolder, scope_.installFolder},
                                          {RemovalAction::RunFolder, runName_}};
    for (const std::wstring& folder : tidyFolders) opening.push_back({RemovalAction::TidyFolder, folder});
    if (!Record(opening)) return false;
    backupHeld_ = MakeAdminOnlyFolder(backup_);
    if (!backupHeld_) return Fail(WithSystemError(L"the backup folder could not be made: " + PlainPath(backup_), GetLastError()));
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
    Fail(WithSystemError(L"could not move " + shown + L" aside", error));
    return Move::Failed;
}

RemovalTransaction::Move RemovalTransaction::MoveFileAside(const std::wstring& relative) {
    if (InspectEntry(extendedInstall_) == EntryKind::Missing) return Move::Missing;
    return MoveAside(installTree_, relative, PathBelow(extendedInstall_, relative), FileCopy(relative),
                     {RemovalAction::File, relative}, false);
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
    return Fail(WithSystemError(L"the key could not be deleted: " + key, GetLastError()));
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
