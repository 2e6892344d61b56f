#pragma once

#include <string>
#include <vector>

#include "engine/install_request.h"
#include "system/permissions.h"

class CInstallerComposer;
struct InstallFailure;
class StagedInstall;

// The install sequence: carries out one install request.
class CStepsScript {
public:
    void BindComposer(CInstallerComposer* composer) { composer_ = composer; }

    // Runs every step on the calling (install) thread, as `request` asks. True when the sequence
    // reached its end.
    bool Run(const InstallRequest& request);

    // Steps whose failures leave the install as it is. Each returns true; the sequence goes on
    // whatever they did.
    static bool ShortcutStep(const std::wstring& installDirectory, const ShortcutChoices& choices);
    // The files ShortcutStep would write or delete with `choices`.
    static std::vector<std::wstring> ShortcutFiles(const std::wstring& installDirectory, const ShortcutChoices& choices);
    // The files ShortcutStep could write or delete for `installDirectory` with any choices.
    static std::vector<std::wstring> EveryShortcutFile(const std::wstring& installDirectory);
    static bool AppInfoStep(const std::wstring& installDirectory, const std::wstring& channelId);
    static bool InstallReportStep(const std::wstring& channelId);

private:
    // Reports `failure` to the composer. Always false, for the sequence to return.
    bool Fail(const InstallFailure& failure);
    // Undoes what the install changed and reports `failure`, or the cancel when the user asked
    // for one (saying first that it is being undone). Always false.
    bool Fail(StagedInstall& staged, const InstallFailure& failure);
    // Closes the install folder's whole tree to other users for the time of the install, when
    // they could change it.
    void TakeInstallFolderBack(const std::wstring& installDirectory);
    // After a rollback: the install folder's items get their access lists from before the install.
    void RestoreInstallFolderAccess();

    CInstallerComposer* composer_ = nullptr;
    // The install folder closed for this install (empty until then), and its items' owners and
    // access lists before.
    std::wstring takenBackFolder_;
    TreeAccessLists installFolderAccessBefore_;
};

// At start-up, before the install folder is decided: puts back what installs killed half-way left
// (see StagedInstall::RecoverInterruptedInstalls), letting their journals touch only the product's
// own links outside each install folder. The folder's check then sees it as it was before.
void RecoverInterruptedInstalls();

// Starts the product's first-run program hidden and waits for it at most two seconds. Always true.
bool RunFirstRunProgram(const std::wstring& installDirectory);
