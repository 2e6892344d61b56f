/*
 * Picks the run's install folder by trying its sources in turn: the command line's parent folder,
 * the product key's recorded folder, the user data file's recorded folder, then the default under
 * Program Files. Each candidate is checked on disk against the rules and against the recorded
 * product folder. A recorded candidate that is refused or no longer exists is logged and passed
 * over. The command line and default candidates stand whatever their verdict. DecideInstallFolder
 * then writes one final line naming the winning folder and source, or the refusal.
 */
#include "shell/install_folder_decision.h"

#include <optional>

#include "params/install_folder_check.h"
#include "params/install_params.h"
#include "params/product.h"
#include "payload/install_record_file.h"
#include "registration/registry_entries.h"
#include "reporting/user_data_file.h"
#include "system/install_log.h"
#include "system/known_folders.h"

namespace {

// Default falls through to the return after the switch, so any value the switch does not name also
// reads as the default.
std::wstring SourceName(InstallFolderSource source) {
    switch (source) {
        case InstallFolderSource::CommandLine:
            return L"the command line (/dir)";
        case InstallFolderSource::ProductKey:
            return L"the product key";
        case InstallFolderSource::UserDataFile:
            return L"the user data file";
        case InstallFolderSource::Default:
            break;
    }
    return L"the default";
}

InstallFolderDecision DecisionOf(InstallFolderSource source, const CheckedInstallFolder& checked) {
    // The folder kept is the checked one. When it is accepted, that is the name the file system
    // uses; when it is refused, it is the text the source gave.
    return InstallFolderDecision{.source = source, .folder = Path(checked.folder), .verdict = checked.verdict};
}

// The recorded folder when it is there and the rules accept it; otherwise nothing, and the log
// says why it was passed over.
std::optional<InstallFolderDecision> TryRecordedFolder(InstallFolderSource source, const std::wstring& recorded,
                                                      const std::optional<std::wstring>& productFolder) {
    // An empty string means the source recorded nothing; for example, an unreadable product key
    // comes through value_or as empty.
    if (recorded.empty()) return std::nullopt;
    const CheckedInstallFolder checked = CheckInstallFolderOnDisk(recorded, productFolder);
    const InstallFolderDecision decision = DecisionOf(source, checked);
    if (!decision.accepted()) {
        InstallLog::Get().Line(RefusalText(decision) + L"; not used");
        return std::nullopt;
    }
    // An earlier install's folder that has since gone is no earlier install.
    if (!checked.exists) {
        InstallLog::Get().Line(L"the install folder " + recorded + L" from " + SourceName(source) +
                               L" no longer exists; not used");
        return std::nullopt;
    }
    return decision;
}

InstallFolderDecision Decide(const std::wstring& commandLineParent) {
    // This is read once and passed to every check, so every candidate is judged against the same
    // recorded product folder.
    const std::optional<std::wstring> productFolder = RecordedInstallFolder();
    // A non-empty parent is returned even when refused, so no recorded or default folder replaces
    // the one the caller named.
    if (!commandLineParent.empty()) {
        const std::wstring folder = SilentInstallFolder(commandLineParent);
        return DecisionOf(InstallFolderSource::CommandLine, CheckInstallFolderOnDisk(folder, productFolder));
    }
    if (auto recorded = TryRecordedFolder(InstallFolderSource::ProductKey,
                                          TryReadRecordedInstallDirectory().value_or(std::wstring()),
                                          productFolder)) {
        return *recorded;
    }
    if (auto recorded = TryRecordedFolder(InstallFolderSource::UserDataFile,
                                          ReadUserDataInstallPath(GetInstallParams()->GetString(param::kUserDataFilePath)),
                                          productFolder)) {
        return *recorded;
    }
    // This is the last resort; its verdict stands, so a refused default reaches the caller as a
    // refusal.
    const std::wstring folder = DefaultInstallFolder(GetProgramFilesPath());
    return DecisionOf(InstallFolderSource::Default, CheckInstallFolderOnDisk(folder, productFolder));
}

}  // namespace

InstallFolderDecision DecideInstallFolder(const std::wstring& commandLineParent) {
    const InstallFolderDecision decision = Decide(commandLineParent);
    // Decide logs only the candidates it passed over; the outcome is logged here once.
    if (decision.accepted()) {
        InstallLog::Get().Line(L"install folder from " + SourceName(decision.source) + L": " + decision.folder.Text());
    } else {
        InstallLog::Get().Line(RefusalText(decision));
    }
    return decision;
}

std::wstring RefusalText(const InstallFolderDecision& decision) {
    // For example: "the install folder D:\Apps from the command line (/dir) is refused: " followed
    // by the rules' reason.
    return L"the install folder " + decision.folder.Text() + L" from " + SourceName(decision.source) + L" is refused: " +
           std::wstring(InstallFolderRefusalReason(decision.verdict));
}
