#pragma once

#include <memory>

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
    // Runs the recorded mode to its end.
    ExitCode Run();

    CStepsScript* Script() const { return script_.get(); }

private:
    ExitCode RunSilent();
    ExitCode RunWizard();

    std::shared_ptr<CStepsScript> script_;
    std::shared_ptr<CQidGlobal> qidGlobal_;
};

// The process-wide application object.
CNuvestraApp* GetApp();
