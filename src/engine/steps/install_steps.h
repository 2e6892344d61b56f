#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/install_result.h"
#include "engine/steps/install_context.h"
#include "registration/registry_entries.h"

// The install's steps, in the order the install sequence runs them. Each does one thing and says
// why it could not; a step whose failure leaves the install as it is always goes through.

// Says the install has begun, names the folder in the log, and checks that the payload is there
// and the folder's volume has room for it, before anything is touched.
InstallResult CheckEnvironmentStep(InstallContext& context);
// Begins the install's transaction: journal, staging and backup folders, the install folder.
InstallResult BeginTransactionStep(InstallContext& context);
// Closes the install folder's tree to other users for the time of the install, when they could
// change it.
InstallResult CloseFolderToOthersStep(InstallContext& context);
// Marks the folder as the product's from its first change, so a run killed half-way leaves a
// folder the next run recognises and puts right.
InstallResult RecordVersionStep(InstallContext& context);
// Unpacks the payload into the staging folder, reporting its progress.
InstallResult UnpackStep(InstallContext& context);
// Stages the uninstaller this installer carries as the product's uninstaller, unless the payload
// brings its own.
InstallResult WriteUninstallerStep(InstallContext& context);
// Stops the install when the user asked to cancel (waiting while they are being asked).
InstallResult CancelPointStep(InstallContext& context);
// Starts loading the report's network and security modules on the side.
InstallResult StartReportPreparationStep(InstallContext& context);
// Ends the product's running programs, so their files are free.
InstallResult EndProductProgramsStep(InstallContext& context);
// Where the product's programs lie: only programs running from there are the product's to end.
std::vector<std::wstring> ProductProgramFolders(const InstallContext& context);
// Unregisters the COM servers of the version being replaced.
InstallResult RemoveComServersStep(InstallContext& context);
// Moves the staged items into the install folder, taking away what the earlier install of this
// folder made and the new version no longer ships.
InstallResult MoveInStep(InstallContext& context);
// Notes each file moved in (with the archive's size and CRC) and the folders made, for the record.
InstallResult GatherInstalledFilesStep(InstallContext& context);
// Says the files are in and the install environment is being written.
InstallResult AnnounceRegistrationStep(InstallContext& context);
// Registers the product's COM servers.
InstallResult RegisterComServersStep(InstallContext& context);
// Runs the product's first-run program hidden, waiting for it a short time.
InstallResult RunFirstRunProgramStep(InstallContext& context);
// Makes the shortcuts the request chose, none of them written through a link.
InstallResult CreateShortcutsStep(InstallContext& context);
// Writes the product's entry among the installed programs.
InstallResult WriteUninstallEntryStep(InstallContext& context);
// Opens every file and folder of the install to everyone, as the product expects.
InstallResult OpenToEveryoneStep(InstallContext& context);
// Writes the install's record among the installer's records, to replace the earlier one at the commit.
InstallResult WriteInstallRecordStep(InstallContext& context);
// Commits the transaction: from here on the new version stands.
InstallResult CommitStep(InstallContext& context);
// Records the product's path, version and channel in its application key.
InstallResult WriteAppInfoStep(InstallContext& context);
// Sends the statistics report.
InstallResult SendReportStep(InstallContext& context);

// The record of the earlier install, when there is a sound one, handed to the transaction so the
// move-in takes away what the new version no longer ships; the log says why one is not used.
void ReadPreviousInstallRecord(InstallContext& context);
// Each notes in the context's record what its step made.
void RecordComServers(InstallContext& context);
void RecordShortcuts(InstallContext& context, const std::vector<std::wstring>& touched);
void RecordUninstallEntry(InstallContext& context, const UninstallEntry& entry);
// The values of the application information key, as the install writes them.
std::vector<std::pair<const wchar_t*, std::wstring>> AppInfoValues(const InstallContext& context);

// After a failure: undoes what the transaction changed, gives the install folder's items their
// access lists back, and answers the failure to report: the cancel when the user asked for one
// (after saying that the install is being undone), else `failure`. Nothing to undo before the
// transaction has begun.
InstallFailure UndoInstall(InstallContext& context, const InstallFailure& failure);

// The files the shortcuts step would write or delete for `installFolder` with `choices`.
std::vector<std::wstring> ProductShortcutFiles(const Path& installFolder, const ShortcutChoices& choices);
// The files it could write or delete for `installFolder` with any choices.
std::vector<std::wstring> EveryProductShortcutFile(const Path& installFolder);
// Makes the product's shortcuts for `installFolder` with `choices`, the uninstaller's link to
// `uninstallerPath`; one that cannot be made is left out.
void CreateProductShortcuts(const Path& installFolder, const std::wstring& uninstallerPath,
                            const ShortcutChoices& choices);
