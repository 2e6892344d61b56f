// How long a person waits for the wizard: from starting setup.exe to its window painted on the
// screen (the brand header visible), over several rounds. Prints each round and the median in
// milliseconds, and exits 1 when the median is above the goal.
// usage: first_paint_bench [rounds]   (times the setup.exe beside it)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "support/child_process.h"
#include "wizard/wizard_driver.h"

namespace {

constexpr double kGoalMs = 500.0;
constexpr POINT kHeaderSample{20, 20};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    const std::wstring setup = BuildBinFolder() + L"setup.exe";
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        WizardDriver wizard(setup);
        if (!wizard.Started()) return 1;
        const bool painted = WaitUntil(
            [&] {
                if (!wizard.WaitForWindow(std::chrono::milliseconds(0))) return false;
                return IsBrandBlue(wizard.PixelAt(kHeaderSample.x, kHeaderSample.y));
            },
            std::chrono::seconds(20), std::chrono::milliseconds(5));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!painted) {
            std::printf("round %d: no painted window within 20 s\n", round + 1);
            return 1;
        }
        std::printf("round %d: first painted window after %.0f ms\n", round + 1, ms);
        times.push_back(ms);
        PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
        DWORD exitCode = 0;
        wizard.WaitForExit(std::chrono::seconds(10), exitCode);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("wizard first paint: median %.0f ms over %d rounds (goal: at most %.0f ms) %s\n", median, rounds, kGoalMs,
                median <= kGoalMs ? "OK" : "TOO SLOW");
    return median <= kGoalMs ? 0 : 1;
}
