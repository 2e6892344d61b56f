// Runs one removal and ends as a power cut would at the given point: "uninstall_probe <n>" is
// killed when the removal asks for the n-th time whether to go on (before the n-th change).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "uninstall/uninstall_run.h"

namespace {

class KillingProgress : public UninstallProgress {
public:
    explicit KillingProgress(int killAt) : killAt_(killAt) {}
    void Status(const std::wstring&) override {}
    void Percent(int) override {}
    bool CancelRequested() override {
        if (++asked_ == killAt_) TerminateProcess(GetCurrentProcess(), 9);
        return false;
    }

private:
    int killAt_;
    int asked_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    KillingProgress progress(argc > 1 ? _wtoi(argv[1]) : 0);
    const UninstallOutcome outcome = RunUninstall(UninstallRequest{}, progress);
    return static_cast<int>(outcome.end);
}
