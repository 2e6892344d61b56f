#pragma once

#include <string>
#include <vector>

#include "system/permissions.h"

class CInstallerComposer;
class InstallParams;
struct InstallFailure;
class StagedInstall;

// The install sequence, bound to the parameter table it installs from.
class CStepsScript {
public:
    explicit CStepsScript(InstallParams* params) : params_(params) {}

    void BindComposer(CInstallerComposer* composer) { composer_ = composer; }

    // Runs every step on the calling (install) thread, installing into `installFolder`. True when
    // the sequence reached its end.
    bool Run(const std::wstring& installFolder);

    // The steps that read the parameter table themselves. Each returns true; the sequence goes
    // on whatever they did.
    bool ShortcutStep(const std::wstring& installDirectory);
    // The files ShortcutStep would write or delete with the current choices.
    std::vector<std::wstring> ShortcutFiles(const std::wstring& installDirectory) const;
    // The files ShortcutStep could write or delete for `installDirectory` with any choices.
    static std::vector<std::wstring> EveryShortcutFile(const std::wstring& installDirectory);
    bool AppInfoStep(const std::wstring& installDirectory);
    bool InstallReportStep();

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

    InstallParams* params_ = nullptr;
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
