#include "uninstall/uninstall_run.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/path.h"
#include "base/utf8_text.h"
#include "params/install_folder_check.h"
#include "params/product.h"
#include "payload/install_record.h"
#include "payload/install_record_file.h"
#include "payload/setup_records.h"
#include "registration/com_registration.h"
#include "registration/com_servers.h"
#include "system/file_holders.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/process_control.h"
#include "uninstall/kept_items.h"
#include "uninstall/product_places.h"
#include "uninstall/registry_tree.h"
#include "uninstall/removal_plan.h"
#include "uninstall/removal_transaction.h"

namespace {

UninstallOutcome Ended(UninstallEnd end, UninstallFailure failure = UninstallFailure::None, std::wstring reason = {}) {
    UninstallOutcome outcome;
    outcome.end = end;
    outcome.failure = failure;
    outcome.reason = std::move(reason);
    if (!outcome.reason.empty()) InstallLog::Get().Line(L"removal: " + outcome.reason);
    return outcome;
}

// "<file> (<program>, <program>)": who holds the file, as the system's Restart Manager names them.
std::wstring HeldByText(const std::wstring& file) {
    const std::vector<std::wstring> programs = ProgramsHoldingFile(file);
    std::wstring names;
    for (const std::wstring& program : programs) names += (names.empty() ? L"" : L", ") + program;
    return file + L" (" + (names.empty() ? std::wstring(L"a program the system does not name") : names) + L")";
}

// Counts the removal's steps for its progress and asks, before each, whether to go on.
class Steps {
public:
    Steps(UninstallProgress& progress, std::size_t total) : progress_(progress), total_(total == 0 ? 1 : total) {}
    // False when a cancel was asked for.
    bool Next() {
        progress_.Percent(static_cast<int>(done_++ * 95 / total_));
        return !progress_.CancelRequested();
    }

private:
    UninstallProgress& progress_;
    std::size_t total_;
    std::size_t done_ = 0;
};

// The removal once the record is read and judged: moves everything aside, saves and deletes the
// registry entries, commits. What is held is left to the caller's choice.
class Removal {
public:
    Removal(const UninstallRequest& request, UninstallProgress& progress, const ProductScope& scope, RemovalPlan plan)
        : request_(request), progress_(progress), plan_(std::move(plan)), transaction_(scope) {}

    UninstallOutcome Run() {
        if (!transaction_.Begin(plan_.tidyFolders)) return ChangeFailed();
        const std::wstring& install = transaction_.InstallFolder();
        for (const RecordedComServer& server : plan_.comServers) {
            const std::wstring path = install + L"\\" + server.path;
            if (InspectEntry(ExtendedLengthPath(path)) != EntryKind::File) continue;
            // In a folder open to others: only the file the install wrote is loaded.
            if (const auto refusal = ComServerDigestRefusal(plan_.comServers, Path(install), path)) {
                InstallLog::Get().Line(L"COM server not loaded: " + path + L" (" + *refusal + L")");
                continue;
            }
            if (!transaction_.RecordComServer(server.path)) return ChangeFailed();
            UnregisterComServer(path);
        }
        Steps steps(progress_, plan_.files.size() + plan_.links.size() + 1 + plan_.values.size() + plan_.keys.size());
        progress_.Status(L"正在删除文件");
        for (const std::wstring& file : plan_.files) {
            if (!steps.Next()) return Undone(UninstallEnd::Cancelled);
            if (!Moved(transaction_.MoveFileAside(file), install + L"\\" + file)) return Stopped();
        }
        for (const std::wstring& link : plan_.links) {
            if (!steps.Next()) return Undone(UninstallEnd::Cancelled);
            if (!Moved(transaction_.MoveLinkAside(link), link)) return Stopped();
        }
        if (!steps.Next()) return Undone(UninstallEnd::Cancelled);
        if (!plan_.userData.empty() &&
            !Moved(transaction_.MoveUserDataAside(plan_.userData, plan_.userDataIsFolder), plan_.userData)) {
            return Stopped();
        }
        progress_.Status(L"正在删除注册表项");
        for (const RecordedValue& value : plan_.values) {
            if (!steps.Next()) return Undone(UninstallEnd::Cancelled);
            if (!RemoveValue(value)) return ChangeFailed();
        }
        for (const RecordedKey& key : plan_.keys) {
            if (!steps.Next()) return Undone(UninstallEnd::Cancelled);
            if (!transaction_.DeleteKey(key.hive, key.path)) return ChangeFailed();
        }
        if (progress_.CancelRequested()) return Undone(UninstallEnd::Cancelled);
        progress_.Status(L"正在完成卸载");
        if (!transaction_.Commit()) return ChangeFailed();
        return Committed();
    }

private:
    // False when the removal must stop; a held file stops it unless it is to go at the next restart.
    bool Moved(RemovalTransaction::Move move, const std::wstring& path) {
        switch (move) {
            case RemovalTransaction::Move::Failed:
                return false;
            case RemovalTransaction::Move::Held:
                held_.push_back(path);
                heldBy_.push_back(HeldByText(path));
                InstallLog::Get().Line(L"held by a program: " + heldBy_.back());
                return request_.removeHeldAtRestart;
            default:
                return true;
        }
    }

    // A value the install wrote goes only while it is as written, unless it is in the product's own
    // key: there it is the product's whatever a user made of it.
    bool RemoveValue(const RecordedValue& value) {
        const std::optional<RemovalRecord> now = SnapshotValue(value.hive, value.key, value.name);
        if (!now) return true;
        if (StringData(*now) != value.data && !IsInProductKey(value.hive, value.key)) {
            InstallLog::Get().Line(L"kept: the value " + value.key + L"\\" + value.name + L" (changed since the install)");
            return true;
        }
        return transaction_.DeleteValue(*now);
    }

    UninstallOutcome Stopped() {
        if (!held_.empty() && transaction_.Failure().empty()) {
            return Undone(UninstallEnd::Failed, UninstallFailure::FileHeld,
                          L"a program holds a file of the product: " + heldBy_.front());
        }
        return ChangeFailed();
    }

    UninstallOutcome ChangeFailed() {
        return Undone(UninstallEnd::Failed, UninstallFailure::ChangeFailed, transaction_.Failure());
    }

    UninstallOutcome Undone(UninstallEnd end, UninstallFailure failure = UninstallFailure::None,
                            const std::wstring& reason = {}) {
        progress_.Status(L"正在恢复");
        transaction_.RollBack();
        UninstallOutcome outcome = Ended(end, failure, reason);
        outcome.heldBy = heldBy_;
        if (end == UninstallEnd::Cancelled) InstallLog::Get().Line(L"removal cancelled; everything was put back");
        return outcome;
    }

    UninstallOutcome Committed() {
        // Files a program holds go when the system next starts, and then the folders they leave
        // empty (the system removes a folder only when it is empty by then).
        for (const std::wstring& file : held_) {
            MoveFileExW(ExtendedLengthPath(file).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
        }
        if (!held_.empty()) {
            for (const std::wstring& folder : plan_.tidyFolders) {
                if (InspectEntry(ExtendedLengthPath(folder)) == EntryKind::Folder) {
                    MoveFileExW(ExtendedLengthPath(folder).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
                }
            }
        }
        UninstallOutcome outcome = Ended(held_.empty() ? UninstallEnd::Removed : UninstallEnd::RemovedAtRestart);
        outcome.heldBy = heldBy_;
        outcome.kept = KeptItems(transaction_.InstallFolder(), plan_.installMadeFolders, held_);
        for (const std::wstring& kept : outcome.kept) InstallLog::Get().Line(L"kept: " + kept + L" (not made by the install)");
        progress_.Percent(100);
        InstallLog::Get().Line(held_.empty() ? L"the product is removed" : L"the product is removed; held files go at the next restart");
        return outcome;
    }

    const UninstallRequest& request_;
    UninstallProgress& progress_;
    RemovalPlan plan_;
    RemovalTransaction transaction_;
    std::vector<std::wstring> held_;
    std::vector<std::wstring> heldBy_;
};

}  // namespace

UninstallOutcome RunUninstall(const UninstallRequest& request, UninstallProgress& progress) {
    progress.Status(L"正在读取安装记录");
    const SetupRecords records = SetupRecords::Hold();
    const std::optional<std::string> text = records.valid() ? ReadInstallRecordFile(records) : std::nullopt;
    if (!text) return Ended(UninstallEnd::NotInstalled, UninstallFailure::NoInstallRecord, L"the product is not installed");
    const RecordParse parsed = ParseInstallRecord(*text);
    if (!parsed.record) {
        return Ended(UninstallEnd::Failed, UninstallFailure::RecordDamaged,
                     L"the install record is damaged: " + TryUtf16FromUtf8(parsed.refusal).value_or(L"unreadable reason"));
    }
    const InstallRecord& record = *parsed.record;
    // The same rule as every install folder: the record lies among administrators' files, but a
    // folder that has become a link or a system folder since is never removed from.
    const CheckedInstallFolder checked = CheckInstallFolderOnDisk(record.installFolder, record.installFolder);
    if (checked.verdict != InstallFolderVerdict::Accepted && checked.verdict != InstallFolderVerdict::ForeignFiles) {
        return Ended(UninstallEnd::Failed, UninstallFailure::FolderRefused,
                     L"the install folder " + record.installFolder + L" is refused: " +
                                               std::wstring(InstallFolderRefusalReason(checked.verdict)));
    }
    const ProductScope scope = ProductScopeFor(std::wstring(WithoutTrailingSeparators(checked.folder)));
    RemovalPlan plan = PlanRemoval(record, scope, request.deleteUserData);
    for (const std::wstring& refusal : plan.refusals) InstallLog::Get().Line(L"refused, left untouched: " + refusal);

    progress.Status(L"正在结束产品的程序");
    // Only programs running from the install folder, or an uninstaller among the records, are
    // the product's; the first run waiting for this one is left running.
    EndProductProcesses(product::kExecutables, std::vector<std::wstring>{scope.installFolder, records.Folder()});
    return Removal(request, progress, scope, std::move(plan)).Run();
}
