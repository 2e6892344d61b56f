#include "payload/staged_install.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "base/path.h"
#include "params/product.h"
#include "payload/held_folders.h"
#include "payload/install_record_file.h"
#include "payload/journal_file.h"
#include "system/admin_only_folder.h"
#include "system/console_output.h"
#include "system/file_write.h"
#include "system/file_find.h"
#include "system/folder_identity.h"
#include "system/install_log.h"
#include "system/known_folders.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/random_name.h"

namespace {

// Every item below the staging folder, each folder before its contents. False when the folder
// holds a link, which the unpacking never makes: someone else put it there.
bool CollectStagedItems(const std::wstring& staging, const std::wstring& relative, std::vector<StagedItemView>& items) {
    CFileFindEx find;
    for (bool more = find.BeginSearch(PathBelow(staging, relative) + L"\\*"); more;) {
        more = find.NextEntry();
        if (find.IsDotEntry()) continue;
        if (find.IsLinkEntry() || find.EntryHasAttributes(FILE_ATTRIBUTE_REPARSE_POINT)) return false;
        const std::wstring item = relative.empty() ? find.EntryName() : relative + L"\\" + find.EntryName();
        const bool isFolder = find.EntryHasAttributes(FILE_ATTRIBUTE_DIRECTORY);
        items.push_back({item, isFolder});
        if (isFolder && !CollectStagedItems(staging, item, items)) return false;
    }
    return true;
}

// Makes the folders of the backup folder that `relative` lies in.
void MakeBackupFolders(const std::wstring& backup, const std::wstring& relative) {
    for (const std::wstring& folder : EnclosingFolders(relative)) CreateDirectoryW(PathBelow(backup, folder).c_str(), nullptr);
}

// Names as the file system compares them: letter case aside.
std::wstring FoldedName(const std::wstring& name) {
    std::wstring folded = name;
    if (!folded.empty()) CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

bool IsFolderEmpty(const std::wstring& folder) {
    CFileFindEx find;
    for (bool more = find.BeginSearch(folder + L"\\*"); more;) {
        more = find.NextEntry();
        if (!find.IsDotEntry()) return false;
    }
    return true;
}

}  // namespace

StagedInstall::StagedInstall(const std::wstring& installFolder) {
    const std::wstring plain = PlainPath(FullPath(PlainPath(installFolder)));
    // A fresh run's folders get a name nobody could have taken first; a recovered run's come from
    // its journal.
    SetFolders(plain, RandomHexName());
}

void StagedInstall::SetFolders(const std::wstring& installFolder, const std::wstring& runName) {
    runName_ = runName;
    const TransactionFolders plain = TransactionFoldersFor(installFolder, runName);
    plainInstall_ = plain.install;
    staging_ = plain.staging;
    folders_ = {ExtendedLengthPath(plain.install), ExtendedLengthPath(plain.staging), ExtendedLengthPath(plain.backup)};
}

// An install abandoned half-way (an exception would be a fault of ours) is undone, not left.
StagedInstall::~StagedInstall() {
    if (begun_ && !finished_) RollBack();
}

void StagedInstall::ReportUndescribedLeftovers(const std::wstring& installFolder) {
    const std::wstring prefix = TransactionNamePrefix(PlainPath(FullPath(PlainPath(installFolder))));
    if (prefix.empty()) return;
    CFileFindEx find;
    for (bool more = find.BeginSearch(ExtendedLengthPath(prefix) + L"*"); more;) {
        more = find.NextEntry();
        if (find.IsDotEntry()) continue;
        const std::wstring found = PlainPath(find.EntryPath());
        InstallLog::Get().Line(L"left untouched: " + found + L" (no journal of the installer describes it" +
                               (find.IsLinkEntry() ? L"; it is a link)" : L")"));
    }
}

void StagedInstall::RecoverInterruptedInstalls(const WrittenFileRule& mayRestore) {
    SetupRecords records = SetupRecords::Hold();
    if (records.valid()) {
        CFileFindEx find;
        std::vector<std::wstring> journals;
        for (bool more = find.BeginSearch(records.Folder() + L"\\" + std::wstring(kJournalFilePattern)); more;) {
            more = find.NextEntry();
            // The system's pattern also matches short names; only the journal's own name counts.
            if (!find.IsDotEntry() && find.EntryName().ends_with(L".journal")) {
                journals.push_back(records.Folder() + L"\\" + find.EntryName());
            }
        }
        for (const std::wstring& journal : journals) {
            // The folders come from the journal.
            StagedInstall leftover{std::wstring()};
            if (!leftover.AdoptJournal(journal, mayRestore)) continue;
            WriteDiagnostic("Recovering an install that did not end");
            InstallLog::Get().Line(L"recovering the install into " + leftover.plainInstall_ + L" that did not end");
            leftover.begun_ = true;
            if (JournalIsCommitted(leftover.recorded_)) {
                leftover.finished_ = true;
                leftover.PutStagedRecordInPlace();
                leftover.RemoveEarlierUninstallers();
                leftover.RemoveTransactionFiles();
            } else {
                leftover.RollBack();
            }
        }
    } else {
        InstallLog::Get().Line(L"the installer's records could not be opened: " + records.Folder());
    }
}

bool StagedInstall::AdoptJournal(const std::wstring& journal, const WrittenFileRule& mayRestore) {
    const std::optional<std::wstring> text = ReadJournalText(ExtendedLengthPath(journal));
    std::optional<std::vector<JournalRecord>> records = text ? ParseJournal(*text) : std::nullopt;
    const std::wstring installFolder = records ? JournalInstallFolder(*records) : std::wstring();
    const std::wstring runName = records ? JournalRunName(*records) : std::wstring();
    if (installFolder.empty() || runName.empty() || TransactionNamePrefix(installFolder).empty()) {
        SetAsideWithReason(journal, L"it is not an install's journal");
        return false;
    }
    SetFolders(installFolder, runName);
    journalPath_ = ExtendedLengthPath(journal);
    recorded_ = std::move(*records);
    // Without a rule, no file outside the install folder is the journal's to touch.
    mayRestore_ = mayRestore ? mayRestore : [](const std::wstring&, const std::wstring&) { return false; };
    if (InspectEntry(folders_.install) == EntryKind::Link) {
        SetAsideWithReason(journal, L"its install folder " + plainInstall_ + L" is a link");
        return false;
    }
    const bool madeByRun = std::any_of(recorded_.begin(), recorded_.end(), [](const JournalRecord& record) {
        return record.action == JournalAction::CreatedInstallFolder;
    });
    if (const std::optional<std::wstring> refusal = RecoveryFolderRefusal(plainInstall_, madeByRun)) {
        SetAsideWithReason(journal, *refusal);
        return false;
    }
    if (!HoldLeftoverFolders()) {
        SetAsideWithReason(journal, L"its staging or backup folder beside " + plainInstall_ +
                                        L" is a link or could have been changed by others; left as it is");
        return false;
    }
    return true;
}

bool StagedInstall::HoldLeftoverFolders() {
    for (auto [folder, held] : {std::pair{&folders_.staging, &stagingHeld_}, std::pair{&folders_.backup, &backupHeld_}}) {
        const EntryKind found = InspectEntry(*folder);
        if (found == EntryKind::Missing) continue;
        if (found != EntryKind::Folder) return false;
        *held = HoldRealFolder(*folder, READ_CONTROL);
        if (!*held || !IsAdminOnly(held->get())) return false;
    }
    return true;
}

StagingResult StagedInstall::Begin(bool installFolderMadeByRun) {
    return Outcome(BeginTransaction(installFolderMadeByRun));
}

StagingResult StagedInstall::MoveIn(const std::function<void()>& afterEachMove) {
    return Outcome(MoveStagedItemsIn(afterEachMove));
}

StagingResult StagedInstall::ProtectFiles(const std::vector<std::wstring>& paths) {
    return Outcome(CopyFilesAboutToBeWritten(paths));
}

StagingResult StagedInstall::Commit() { return Outcome(RecordCommit()); }

StagingResult StagedInstall::Outcome(bool done) const {
    if (done) return {};
    return StagingResult(failure_);
}

bool StagedInstall::BeginTransaction(bool installFolderMadeByRun) {
    if (folders_.install.empty()) return false;
    // Checked before anything is made, and again through the hold below.
    if (InspectEntry(folders_.install) == EntryKind::Link) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return Refuse("The install folder is a link", folders_.install);
    }
    records_ = SetupRecords::Hold();
    if (!records_.valid()) return Refuse("Can not create output folder", records_.Folder());
    journalPath_ = ExtendedLengthPath(records_.Folder() + L"\\" + JournalFileName(FolderIdentity(plainInstall_)));
    journal_ = CreateAdminOnlyFile(journalPath_, GENERIC_WRITE, FILE_SHARE_READ);
    if (!journal_) return Refuse("Can not create output file", journalPath_);
    begun_ = true;
    const bool madeNow = InspectEntry(folders_.install) == EntryKind::Missing;
    // The folders are named in the journal before they are made, so a kill in between leaves
    // nothing the next run does not know of.
    std::vector<JournalRecord> opening = {{JournalAction::InstallFolder, plainInstall_},
                                          {JournalAction::RunFolders, runName_}};
    if (installFolderMadeByRun || madeNow) opening.push_back({JournalAction::CreatedInstallFolder, {}});
    if (!Record(opening)) return false;
    // Closed to others from its making, and so is each folder made on the way: nothing anyone else
    // plants there can be run by what the install runs from it.
    if (madeNow && !MakeFoldersClosedToOthers(folders_.install)) {
        return Refuse("Can not create output folder", folders_.install);
    }
    installHeld_ = HoldRealFolder(folders_.install);
    if (!installHeld_) {
        SetLastError(ERROR_CANT_ACCESS_FILE);
        return Refuse("The install folder is a link", folders_.install);
    }
    return MakeRunFolders();
}

bool StagedInstall::MakeRunFolders() {
    for (auto [folder, held] : {std::pair{&folders_.staging, &stagingHeld_}, std::pair{&folders_.backup, &backupHeld_}}) {
        *held = MakeAdminOnlyFolder(*folder);
        if (!*held) return Refuse("Can not create output folder", *folder);
        SetFileAttributesW(folder->c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    return true;
}

bool StagedInstall::Refuse(std::string_view message, const std::wstring& path) {
    const unsigned long error = GetLastError();
    ReportExtractError(message, path, error);
    if (failure_.path.empty()) failure_ = UnpackFailure{PlainPath(path), error};
    return false;
}

bool StagedInstall::Record(const std::vector<JournalRecord>& records) {
    std::wstring text;
    for (const JournalRecord& record : records) text += FormatJournalRecord(record);
    // Recorded as intended even when the write fails: a rollback over a record whose change was
    // never made finds nothing of it and leaves the folder as it is.
    recorded_.insert(recorded_.end(), records.begin(), records.end());
    if (journal_ && AppendAndFlush(journal_.get(), text)) return true;
    return Refuse("Can not write the install journal", journalPath_);
}

bool StagedInstall::MoveStagedItemsIn(const std::function<void()>& afterEachMove) {
    std::vector<StagedItemView> items;
    if (!CollectStagedItems(folders_.staging, {}, items)) {
        return Refuse("A link stands in the staging folder", folders_.staging);
    }
    // The plan: what each item finds in the install folder decides what is done with it.
    std::vector<JournalRecord> plan;
    // A staged folder whose place in the install folder is free moves in whole, with one rename:
    // what lies below it (the items just after it) needs no move of its own.
    std::wstring movedWithFolder;
    for (const StagedItemView& item : items) {
        if (!movedWithFolder.empty() && item.path.starts_with(movedWithFolder)) continue;
        const std::wstring target = PathBelow(folders_.install, item.path);
        const EntryKind found = InspectEntry(target);
        // Moving a link aside is not safe on every system (some rename or empty what it leads
        // to), so the install stops here, before anything has been changed.
        if (found == EntryKind::Link) {
            return Refuse("A link stands where the product has an item", target);
        }
        if (item.isFolder && found == EntryKind::Folder) {
            // A folder the install folder already has is held as it is and moved into.
            plan.push_back({JournalAction::CreatedFolder, item.path});  // marks the place; not recorded
            continue;
        }
        if (found != EntryKind::Missing) plan.push_back({JournalAction::Replaced, item.path});
        plan.push_back({JournalAction::Added, item.path});
        if (item.isFolder) movedWithFolder = item.path + L"\\";
    }
    // What the new version no longer ships goes first, so that the staged items never land in a
    // folder that is about to be emptied; all of it is journaled with the staged items' moves.
    const std::vector<JournalRecord> dropped = PlanDroppedFiles(items);
    std::vector<JournalRecord> records = dropped;
    std::copy_if(plan.begin(), plan.end(), std::back_inserter(records),
                 [](const JournalRecord& step) { return step.action != JournalAction::CreatedFolder; });
    if (!Record(records)) return false;

    HeldFolders held(folders_.install);
    if (!held.HoldRoot()) return false;
    for (const JournalRecord& step : dropped) {
        const std::wstring target = PathBelow(folders_.install, step.path);
        if (!held.HoldEnclosing(step.path)) return Refuse("Can not use output folder", target);
        MakeBackupFolders(folders_.backup, step.path);
        if (!MoveFileExW(target.c_str(), PathBelow(folders_.backup, step.path).c_str(), 0)) {
            return Refuse("Can not delete output file", target);
        }
        InstallLog::Get().Line(L"removed (the new version does not ship it): " + PlainPath(target));
    }
    // Folders held while their files were moved out are let go, so the empty ones can be removed.
    held.ReleaseAll();
    if (!RemoveEmptyDroppedFolders(DroppedFolders(items))) return false;
    if (!held.HoldRoot()) return false;
    NoteInstalledTree(items, plan);
    for (const JournalRecord& step : plan) {
        const std::wstring target = PathBelow(folders_.install, step.path);
        if (!held.HoldEnclosing(step.path)) {
            return Refuse("Can not use output folder", target);
        }
        switch (step.action) {
            case JournalAction::CreatedFolder:
                if (held.Hold(step.path)) continue;
                return Refuse("Can not use output folder", target);
            case JournalAction::Replaced:
                MakeBackupFolders(folders_.backup, step.path);
                // A rename takes a file a program runs from out of the way as well as any other.
                if (MoveFileExW(target.c_str(), PathBelow(folders_.backup, step.path).c_str(), 0)) break;
                return Refuse("Can not delete output file", target);
            case JournalAction::Added:
                if (MoveFileExW(PathBelow(folders_.staging, step.path).c_str(), target.c_str(), 0)) break;
                return Refuse("Can not open output file", target);
            default:
                return false;
        }
        if (afterEachMove) afterEachMove();
    }
    return Record({{JournalAction::MovedIn, {}}});
}

void StagedInstall::RemoveWhatTheNewVersionDrops(InstallRecord previous) {
    if (!SamePath(previous.installFolder, plainInstall_)) {
        InstallLog::Get().Line(L"the earlier install recorded " + previous.installFolder +
                               L", not this folder: its files are left as they are");
        return;
    }
    previous_ = std::move(previous);
}

std::vector<JournalRecord> StagedInstall::PlanDroppedFiles(const std::vector<StagedItemView>& items) {
    std::vector<JournalRecord> dropped;
    if (!previous_) return dropped;
    std::set<std::wstring> stagedFiles;
    std::set<std::wstring> stagedFolders;
    for (const StagedItemView& item : items) (item.isFolder ? stagedFolders : stagedFiles).insert(FoldedName(item.path));
    for (const RecordedFile& file : previous_->files) {
        const std::wstring folded = FoldedName(file.path);
        if (stagedFiles.contains(folded) || stagedFolders.contains(folded)) continue;
        const std::wstring target = PathBelow(folders_.install, file.path);
        // A staged file in place of one of its folders takes that folder aside whole, this file
        // with it; a link on the way leads out of the install folder, and is not followed.
        bool reachable = true;
        for (const std::wstring& folder : EnclosingFolders(file.path)) {
            if (stagedFiles.contains(FoldedName(folder)) || InspectEntry(PathBelow(folders_.install, folder)) != EntryKind::Folder) {
                reachable = false;
                break;
            }
        }
        if (!reachable) continue;
        const EntryKind found = InspectEntry(target);
        if (found == EntryKind::Missing) continue;
        const std::optional<MeasuredFile> measured = found == EntryKind::File ? MeasureFile(target) : std::nullopt;
        if (!measured || measured->size != file.size || measured->crc != file.crc) {
            InstallLog::Get().Line(L"kept (changed since it was installed; the new version does not ship it): " +
                                   PlainPath(target));
            continue;
        }
        dropped.push_back({JournalAction::Replaced, file.path});
    }
    return dropped;
}

std::vector<std::wstring> StagedInstall::DroppedFolders(const std::vector<StagedItemView>& items) const {
    std::vector<std::wstring> folders;
    if (!previous_) return folders;
    std::set<std::wstring> staged;
    for (const StagedItemView& item : items) staged.insert(FoldedName(item.path));
    // The record lists parents first, so backwards each folder comes before its parent, which is
    // then empty once its dropped folders are gone.
    for (auto folder = previous_->folders.rbegin(); folder != previous_->folders.rend(); ++folder) {
        if (!staged.contains(FoldedName(*folder))) folders.push_back(*folder);
    }
    return folders;
}

bool StagedInstall::RemoveEmptyDroppedFolders(const std::vector<std::wstring>& folders) {
    for (const std::wstring& folder : folders) {
        const std::wstring target = PathBelow(folders_.install, folder);
        bool reachable = true;
        for (const std::wstring& enclosing : EnclosingFolders(folder)) {
            if (InspectEntry(PathBelow(folders_.install, enclosing)) != EntryKind::Folder) reachable = false;
        }
        if (!reachable || InspectEntry(target) != EntryKind::Folder || !IsFolderEmpty(target)) continue;
        if (!Record({{JournalAction::RemovedFolder, folder}})) return false;
        // Something put there meanwhile keeps it: the folder stays, and the rollback finds it there.
        if (!RemoveDirectoryW(target.c_str())) {
            InstallLog::Get().Line(L"left (no longer empty): " + PlainPath(target));
        }
    }
    return true;
}

void StagedInstall::NoteInstalledTree(const std::vector<StagedItemView>& items, const std::vector<JournalRecord>& plan) {
    std::set<std::wstring> addedFolders;
    for (const JournalRecord& step : plan) {
        if (step.action == JournalAction::Added) addedFolders.insert(step.path);
    }
    std::set<std::wstring> folders;
    std::wstring movedWithFolder;
    for (const StagedItemView& item : items) {
        if (!item.isFolder) {
            installed_.files.push_back(item.path);
            continue;
        }
        // A folder is the move-in's when it moved in whole, or lies in one that did.
        const bool inMovedFolder = !movedWithFolder.empty() && item.path.starts_with(movedWithFolder);
        if (!inMovedFolder && addedFolders.contains(item.path)) movedWithFolder = item.path + L"\\";
        if (inMovedFolder || addedFolders.contains(item.path)) folders.insert(item.path);
    }
    // Folders the previous install made stay the product's while they are there.
    if (previous_) {
        for (const std::wstring& folder : previous_->folders) {
            if (InspectEntry(PathBelow(folders_.install, folder)) == EntryKind::Folder) folders.insert(folder);
        }
    }
    installed_.folders.assign(folders.begin(), folders.end());
}

std::wstring StagedInstall::RecordPath() const {
    const std::wstring records = ParentOf(journalPath_);
    return records.empty() ? std::wstring() : JoinPath(records, std::wstring(kInstallRecordFileName));
}

std::wstring StagedInstall::StagedRecordPath() const {
    const std::wstring record = RecordPath();
    return record.empty() || runName_.empty() ? std::wstring() : record + L"." + runName_;
}

StagingResult StagedInstall::StageRecord(const std::string& recordText) { return Outcome(WriteStagedRecord(recordText)); }

bool StagedInstall::WriteStagedRecord(const std::string& recordText) {
    if (!begun_ || finished_) return false;
    const std::wstring path = StagedRecordPath();
    if (path.empty()) return false;
    // Named in the journal before it is made, so a kill in between leaves nothing unknown.
    if (!Record({{JournalAction::StagedRecord, {}}})) return false;
    const UniqueFileHandle file = CreateAdminOnlyFile(path, GENERIC_WRITE, 0);
    if (!file) return Refuse("Can not create output file", path);
    if (!WriteAll(file.get(), recordText.data(), recordText.size()) || !FlushFileBuffers(file.get())) {
        return Refuse("Can not write output file", path);
    }
    return true;
}

void StagedInstall::PutStagedRecordInPlace() {
    const bool staged = std::any_of(recorded_.begin(), recorded_.end(), [](const JournalRecord& record) {
        return record.action == JournalAction::StagedRecord;
    });
    const std::wstring from = StagedRecordPath();
    if (!staged || from.empty() || InspectEntry(from) != EntryKind::File) return;
    const std::wstring to = RecordPath();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        InstallLog::Get().Line(L"the install record could not be put in place: " + PlainPath(to));
    }
}

std::wstring StagedInstall::RunUninstallerFolder() const {
    const std::wstring record = RecordPath();
    if (record.empty() || runName_.empty()) return {};
    return PlainPath(record.substr(0, record.find_last_of(L'\\') + 1)) +
           std::wstring(product::kProtectedUninstallerFolderPrefix) + runName_;
}

StagingResult StagedInstall::MakeUninstallerFolder() { return Outcome(MakeRunUninstallerFolder()); }

bool StagedInstall::MakeRunUninstallerFolder() {
    if (!begun_ || finished_) return false;
    const std::wstring folder = RunUninstallerFolder();
    if (folder.empty()) return false;
    // Named in the journal before it is made, so a kill in between leaves nothing unknown.
    if (!Record({{JournalAction::StagedUninstaller, {}}})) return false;
    uninstallerHeld_ = MakeAdminOnlyFolder(folder);
    if (!uninstallerHeld_) return Refuse("Can not create output folder", folder);
    uninstallerFolder_ = folder;
    return true;
}

void StagedInstall::RemoveEarlierUninstallers() const {
    const std::wstring own = RunUninstallerFolder();
    if (own.empty()) return;
    const std::wstring records = own.substr(0, own.find_last_of(L'\\'));
    const std::wstring prefix(product::kProtectedUninstallerFolderPrefix);
    std::vector<std::wstring> earlier;
    CFileFindEx find;
    for (bool more = find.BeginSearch(ExtendedLengthPath(records) + L"\\" + prefix + L"*"); more;) {
        more = find.NextEntry();
        // The system's pattern also matches short names; only the folder's own name counts.
        if (find.IsDotEntry() || !find.EntryName().starts_with(prefix)) continue;
        // The run's own name is the one this object made: its spelling is exact.
        if (find.EntryName() != prefix + runName_) earlier.push_back(records + L"\\" + find.EntryName());
    }
    for (const std::wstring& path : earlier) {
        if (!RemoveTreeNoFollow(ExtendedLengthPath(path))) {
            InstallLog::Get().Line(L"an earlier uninstaller could not be removed (it may still run): " + path);
        }
    }
}

bool StagedInstall::HasTouchedInstallFolder() const {
    return std::any_of(recorded_.begin(), recorded_.end(), [](const JournalRecord& record) {
        return record.action == JournalAction::Added || record.action == JournalAction::Replaced ||
               record.action == JournalAction::CreatedFolder;
    });
}

std::wstring StagedInstall::WrittenFileCopy(std::size_t index) const {
    return folders_.backup + L"\\~written" + std::to_wstring(index);
}

bool StagedInstall::CopyFilesAboutToBeWritten(const std::vector<std::wstring>& paths) {
    auto index = static_cast<std::size_t>(
        std::count_if(recorded_.begin(), recorded_.end(),
                      [](const JournalRecord& record) { return record.action == JournalAction::Written; }));
    // Every copy is made before anything is recorded, and all are recorded with one journal write
    // before any of the files is touched: a rollback then finds a copy of each file that was
    // there, and never removes one that this run did not reach.
    std::vector<JournalRecord> records;
    for (const std::wstring& path : paths) {
        records.push_back({JournalAction::Written, path});
        switch (InspectEntry(path)) {
            case EntryKind::Missing:
                break;
            case EntryKind::File:
                // A copy keeps the bytes, the write time and the attributes; the file itself stays
                // in place for the step that replaces it.
                if (!CopyFileW(path.c_str(), WrittenFileCopy(index).c_str(), TRUE)) {
                    return Refuse("Can not copy output file", path);
                }
                break;
            default:
                // Writing there would go through a link, or over a folder.
                return Refuse("Can not write through what stands at", path);
        }
        ++index;
    }
    return Record(records);
}

void StagedInstall::RestoreWrittenFile(const std::wstring& path, std::size_t index) {
    const std::wstring copy = WrittenFileCopy(index);
    if (InspectEntry(copy) == EntryKind::File) {
        MoveFileExW(copy.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
        return;
    }
    if (InspectEntry(path) != EntryKind::File) return;
    DeleteFileW(path.c_str());
    // The product's own start-menu folder goes with its last link; any other folder a link was
    // written into (the shared desktop, which is often empty) belongs to the system and stays.
    const std::wstring folder = ParentOf(path);
    if (folder.find(L'\\') != std::wstring::npos && NameOf(folder) == product::kDisplayName) {
        RemoveDirectoryW(folder.c_str());
    }
}

bool StagedInstall::RecordCommit() {
    if (!begun_ || finished_) return false;
    if (!Record({{JournalAction::Committed, {}}})) {
        // Not recorded as committed, so not one: a rollback must not take the record for done.
        recorded_.pop_back();
        return false;
    }
    finished_ = true;
    // The install holds from here: its record replaces the earlier one before anything else, and
    // the uninstall entry now names this run's uninstaller.
    PutStagedRecordInPlace();
    RemoveEarlierUninstallers();
    cleanup_ = std::jthread([this] { RemoveTransactionFiles(); });
    return true;
}

void StagedInstall::RollBack() {
    if (!begun_ || finished_) return;
    finished_ = true;
    std::set<std::wstring> replaced;
    for (const JournalRecord& record : recorded_) {
        if (record.action == JournalAction::Replaced) replaced.insert(record.path);
    }
    const auto movedAside = [this](const std::wstring& path) {
        return InspectEntry(PathBelow(folders_.backup, path)) != EntryKind::Missing;
    };
    bool restoredAll = true;
    std::size_t writtenFiles = 0;
    for (const JournalRecord& record : recorded_) {
        if (record.action == JournalAction::Written) ++writtenFiles;
    }
    HeldFolders held(folders_.install);
    held.HoldRoot();
    for (auto record = recorded_.rbegin(); record != recorded_.rend(); ++record) {
        const std::wstring& path = record->path;
        const std::wstring target = PathBelow(folders_.install, path);
        switch (record->action) {
            case JournalAction::Added:
            case JournalAction::CreatedFolder: {
                // What stands there is the original while it was never moved aside, or a staged
                // item that never left the staging folder: neither is this run's to remove.
                if (replaced.contains(path) && !movedAside(path)) break;
                if (record->action == JournalAction::Added &&
                    InspectEntry(PathBelow(folders_.staging, path)) != EntryKind::Missing) {
                    break;
                }
                if (!held.HoldEnclosing(path)) break;
                held.Release(path);
                RemoveTreeNoFollow(target);
                break;
            }
            case JournalAction::Replaced:
                if (!movedAside(path) || !held.HoldEnclosing(path)) break;
                held.Release(path);
                RemoveTreeNoFollow(target);
                if (!MoveFileExW(PathBelow(folders_.backup, path).c_str(), target.c_str(), 0)) restoredAll = false;
                break;
            case JournalAction::Written:
                --writtenFiles;
                // A journal read back names only the product's own links here; anything else was
                // never this installer's to put back or remove.
                if (mayRestore_ && !mayRestore_(plainInstall_, path)) {
                    InstallLog::Get().Line(L"left untouched: " + path + L" (not a link of the product)");
                    break;
                }
                RestoreWrittenFile(path, writtenFiles);
                break;
            case JournalAction::RemovedFolder:
                if (!held.HoldEnclosing(path)) break;
                CreateDirectoryW(target.c_str(), nullptr);
                break;
            case JournalAction::StagedRecord:
                // The earlier record was never touched before the commit; only the new one goes.
                if (const std::wstring staged = StagedRecordPath(); InspectEntry(staged) == EntryKind::File) {
                    DeleteFileW(staged.c_str());
                }
                break;
            case JournalAction::StagedUninstaller:
                // The earlier install's uninstaller was never touched before the commit.
                uninstallerHeld_.reset();
                if (const std::wstring folder = RunUninstallerFolder(); !folder.empty()) {
                    RemoveTreeNoFollow(ExtendedLengthPath(folder));
                }
                break;
            case JournalAction::CreatedInstallFolder:
                held.ReleaseAll();
                installHeld_.reset();
                RemoveTreeNoFollow(folders_.install);
                break;
            default:
                break;
        }
    }
    held.ReleaseAll();
    if (restoredAll) {
        RemoveTransactionFiles();
        return;
    }
    // An item that could not be put back is still in the backup: it and the journal stay for the
    // next run, which tries again.
    journal_.reset();
    RemoveRunFolder(folders_.staging, stagingHeld_);
    backupHeld_.reset();
    installHeld_.reset();
}

bool StagedInstall::RemoveRunFolder(const std::wstring& folder, UniqueFileHandle& held) {
    // Only a folder this object holds is its own: one it could not make, or found standing at the
    // name, is not the run's to remove.
    if (!held) return true;
    held.reset();
    return RemoveTreeNoFollow(folder);
}

void StagedInstall::RemoveTransactionFiles() {
    journal_.reset();
    const bool stagingRemoved = RemoveRunFolder(folders_.staging, stagingHeld_);
    const bool backupRemoved = RemoveRunFolder(folders_.backup, backupHeld_);
    installHeld_.reset();
    // The journal goes last, and only once nothing it speaks of is left: the next run finishes
    // what could not be done now.
    if (stagingRemoved && backupRemoved && !journalPath_.empty()) DeleteFileW(journalPath_.c_str());
}
