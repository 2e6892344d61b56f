#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/byte_buffer.h"
#include "engine/install_request.h"
#include "frame/exit_code.h"
#include "frame/ui_dispatcher.h"
#include "shell/command_line_args.h"
#include "shell/install_folder_decision.h"

class ChannelIdentity;
class InstallRunner;

// The installer's application object: makes the install request from the command line, the
// recorded install and the wizard's choices, and runs the wizard or the silent install to its end.
class InstallerApplication {
public:
    InstallerApplication();
    ~InstallerApplication();

    // Writes the parameter defaults and starts the install request from `options` and this
    // copy's channel id; the wizard also loads its skin. Nothing below this object asks for the
    // mode. The install log is opened here too, at the requested file when one is given.
    void Init(const LaunchOptions& options);
    // The wizard's skin: the dispatcher window, then the deciphered skin archive handed to the
    // toolkit with its index. Nothing in silent mode.
    void LoadSkin();
    // Runs the recorded mode to its end: the silent install into the decided folder (which must
    // be accepted), or the wizard opened at it.
    ExitCode Run(const InstallFolderDecision& installFolder);

private:
    ExitCode RunSilent();
    ExitCode RunWizard();
    // The folder the run ends with: the one installed into, or the one the wizard last showed.
    std::wstring InstallFolderToRecord() const;
    // Records `installFolder` and the channel in the user data file.
    void RecordInUserDataFile(const std::wstring& installFolder) const;

    // The install the run is asked for; its folder is set once decided.
    InstallRequest request_;
    std::shared_ptr<ChannelIdentity> channelIdentity_;
    // Carries the engine's reports to the wizard's UI thread; the wizard only.
    std::optional<UiDispatchWindow> dispatcher_;
    // The deciphered skin archive; the toolkit reads it in place for the rest of the run.
    ByteBuffer skinBuffer_;
    // The wizard window was closed while its install thread was still running.
    bool installLeftRunning_ = false;
};

// The process-wide application object and install engine.
InstallerApplication* GetApplication();
InstallRunner* GetInstallRunner();
