#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/byte_buffer.h"
#include "shell/exit_code.h"
#include "shell/install_folder_decision.h"
#include "shell/ui_dispatcher.h"

class CInstallerComposer;
class CQidGlobal;
class CStepsScript;

// The installer's application object: prepares the install parameters and runs the wizard or the
// silent install to its end.
class CNuvestraApp {
public:
    CNuvestraApp();
    ~CNuvestraApp();

    // Writes the parameter defaults and records the mode; the wizard also loads its skin. The mode
    // is read here once and handed on from here: nothing below this object asks for it.
    // The install log is opened here too, at `logFile` when one is given.
    void Init(bool silent, const std::wstring& logFile);
    // The wizard's skin: the dispatcher window, then the deciphered skin archive handed to the
    // toolkit with its index. Nothing in silent mode.
    void LoadSkin();
    // Runs the recorded mode to its end: the silent install into the decided folder (which must
    // be accepted), or the wizard opened at it.
    ExitCode Run(const InstallFolderDecision& installFolder);

private:
    ExitCode RunSilent(const std::wstring& installFolder);
    ExitCode RunWizard(const InstallFolderDecision& installFolder);

    bool silent_ = false;
    std::shared_ptr<CStepsScript> script_;
    std::shared_ptr<CQidGlobal> qidGlobal_;
    // Carries the engine's reports to the wizard's UI thread; the wizard only.
    std::optional<UiDispatchWindow> dispatcher_;
    // The deciphered skin archive; the toolkit reads it in place for the rest of the run.
    ByteBuffer skinBuffer_;
    // The wizard window was closed while its install thread was still running.
    bool installLeftRunning_ = false;
};

// The process-wide application object and install engine.
CNuvestraApp* GetApp();
CInstallerComposer* GetComposer();
