#pragma once

class CInstallerComposer;
class InstallParams;

// The install sequence, bound to the parameter table it installs from.
class CStepsScript {
public:
    explicit CStepsScript(InstallParams* params) : params_(params) {}

    void BindComposer(CInstallerComposer* composer) { composer_ = composer; }

    // Runs every step on the calling (install) thread. True when the sequence reached its end.
    bool Run();

private:
    InstallParams* params_ = nullptr;
    CInstallerComposer* composer_ = nullptr;
};
