#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/install_state.h"

class CStepsScript;

// How the last install ended, as the silent run reports it through the exit code.
enum class InstallOutcome { NotRun, Completed, Failed };

// Runs one install script on a thread of its own and turns its reports into closures that run on
// the UI thread. It never touches a window itself.
class CInstallerComposer {
public:
    using ProgressCallback = std::function<void(const std::wstring&, int)>;
    using StateCallback = std::function<void(const eState&)>;
    using CompleteCallback = std::function<void()>;

    // Starts `script` on the install thread; in silent mode ("Slien" set) waits for it to end.
    // Returns -1 for a null script (nothing happens) or when no install thread can be started
    // (a failure is reported), else 0.
    int Start(CStepsScript* script, const ProgressCallback& progress, const StateCallback& state,
              const CompleteCallback& complete);

    void RunScript(CStepsScript* script);

    void PostProgress(const std::wstring& text, int percent);
    void PostState(eState state);
    void PostComplete();

    InstallOutcome LastOutcome() const { return outcome_.load(); }

private:
    ProgressCallback progressCallback_;
    StateCallback stateCallback_;
    CompleteCallback completeCallback_;
    std::atomic<InstallOutcome> outcome_{InstallOutcome::NotRun};
};

// The process-wide engine.
CInstallerComposer* GetComposer();
