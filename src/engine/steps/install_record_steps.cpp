#include <windows.h>

#include <set>

#include "base/path.h"
#include "base/utf8_text.h"
#include "engine/failure_diagnosis.h"
#include "engine/install_phases.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "payload/install_record_file.h"
#include "registration/app_info_key.h"
#include "registration/registry_entries.h"
#include "system/file_digest.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"

namespace {

std::wstring LocalDateText() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[16] = {};
    swprintf(text, std::size(text), L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

}  // namespace

void ReadPreviousInstallRecord(InstallContext& context) {
    const SetupRecords records = SetupRecords::Hold();
    if (!records.valid()) return;
    const std::optional<std::string> text = ReadInstallRecordFile(records);
    if (!text) return;
    RecordParse parsed = ParseInstallRecord(*text);
    if (!parsed.record) {
        InstallLog::Get().Line(L"the earlier install record is not used (" +
                               TryUtf16FromUtf8(parsed.refusal).value_or(L"unreadable") +
                               L"): nothing of the earlier install is removed");
        return;
    }
    context.staged->RemoveWhatTheNewVersionDrops(std::move(*parsed.record));
}

InstallResult GatherInstalledFilesStep(InstallContext& context) {
    // Each file's size and CRC come from the archive, which checked them as they were unpacked;
    // only a file the install wrote itself into the staging folder is read again. An archive
    // that names a file twice leaves its last copy.
    InstallRecord& record = context.record;
    record.installDate = LocalDateText();
    std::set<std::wstring> unpacked;
    for (auto file = context.unpackedFiles.rbegin(); file != context.unpackedFiles.rend(); ++file) {
        if (unpacked.insert(file->path).second) record.files.push_back({file->path, file->size, file->crc});
    }
    const StagedInstall::InstalledTree& installed = context.staged->Installed();
    for (const std::wstring& path : installed.files) {
        if (unpacked.contains(path)) continue;
        const std::wstring file = context.request.folder.Join(path).Text();
        if (const std::optional<MeasuredFile> measured = MeasureFile(file)) {
            record.files.push_back({path, measured->size, measured->crc});
        } else {
            InstallLog::Get().Line(L"not recorded (could not be read): " + file);
        }
    }
    record.folders = installed.folders;
    return {};
}

void RecordComServers(InstallContext& context) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = context.request.folder.Join(module).Text();
        if (InspectEntry(path) != EntryKind::File) continue;
        // The digest is what a later update or the removal checks before loading the server.
        context.record.comServers.push_back({std::wstring(module), Sha256OfFile(path).value_or(std::string())});
    }
}

void RecordShortcuts(InstallContext& context, const std::vector<std::wstring>& touched) {
    for (const std::wstring& path : touched) {
        if (InspectEntry(path) != EntryKind::File) continue;
        context.record.links.push_back(path);
        // The product's own start-menu folder, named after it, holds its links; the desktop and
        // the install folder are not the links'.
        std::vector<std::wstring>& linkFolders = context.record.linkFolders;
        const std::wstring folder = ParentOf(path);
        if (NameOf(folder) == product::kDisplayName && (linkFolders.empty() || linkFolders.back() != folder)) {
            linkFolders.push_back(folder);
        }
    }
}

void RecordUninstallEntry(InstallContext& context, const UninstallEntry& entry) {
    for (const std::wstring& key : UninstallEntryKeys(entry)) context.record.keys.push_back({RecordedHive::LocalMachine32, key});
    for (const EntryString& value : UninstallEntryStrings(entry)) {
        context.record.values.push_back({RecordedHive::LocalMachine32, value.key, value.name, value.data});
    }
}

InstallResult WriteInstallRecordStep(InstallContext& context) {
    InstallRecord& record = context.record;
    // Stored as a folder, with its separator, as every release has written it.
    record.installFolder = context.request.folder.WithTrailingSeparator();
    record.version = std::wstring(product::kVersion);
    // Written after the commit, known now.
    const AppInfoKey appInfo{std::wstring(product::kFolderName)};
    record.keys.push_back({RecordedHive::LocalMachine32, appInfo.SubkeyPath()});
    for (const auto& [name, data] : AppInfoValues(context)) {
        record.values.push_back({RecordedHive::LocalMachine32, appInfo.SubkeyPath(), name, data});
    }
    const std::wstring versionFile = VersionFile(context.request.folder.Text());
    if (InspectEntry(versionFile) == EntryKind::File) record.versionFile = versionFile;
    // The record holds drive paths only; a data file elsewhere is left to its user.
    const std::wstring& userDataFile = context.request.userDataFile;
    if (userDataFile.size() > 3 && userDataFile[1] == L':' && userDataFile[2] == L'\\') {
        record.userDataFile = userDataFile;
    } else if (!userDataFile.empty()) {
        InstallLog::Get().Line(L"the user's data file is not recorded (no drive path): " + userDataFile);
    }
    const InstallResult staged =
        StagingStepResult(context.staged->StageRecord(SerializeInstallRecord(record)), context.request.folder);
    if (staged.ok()) ReachInstallPhase(InstallPhase::Recorded);
    return staged;
}
