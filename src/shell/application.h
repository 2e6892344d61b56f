#pragma once

#include <memory>

#include "payload/byte_buffer.h"
#include "shell/exit_code.h"

class CQidGlobal;
class CStepsScript;

// The installer's application object: prepares the install parameters and runs the wizard or the
// silent install to its end.
class CNuvestraApp {
public:
    CNuvestraApp();
    ~CNuvestraApp();

    // Writes the parameter defaults and records the mode; the wizard also loads its skin.
    void Init(bool silent);
    // The wizard's skin: the dispatcher window, then the deciphered skin archive handed to the
    // toolkit with its index. Nothing in silent mode.
    void LoadSkin();
    // Runs the recorded mode to its end.
    ExitCode Run();

    CStepsScript* Script() const { return script_.get(); }

private:
    ExitCode RunSilent();
    ExitCode RunWizard();

    std::shared_ptr<CStepsScript> script_;
    std::shared_ptr<CQidGlobal> qidGlobal_;
    // The deciphered skin archive; the toolkit reads it in place for the rest of the run.
    ByteBuffer skinBuffer_;
    // The wizard window was closed while its install thread was still running.
    bool installLeftRunning_ = false;
};

// The process-wide application object.
CNuvestraApp* GetApp();
