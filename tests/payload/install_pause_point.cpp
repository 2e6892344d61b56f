// Compiled only into a test copy of setup.exe: stops its install for good at the point named by
// QUILLO_PAUSE_AT ("unpacking", "moving-in", "registering" or "recorded") and sets the event named by
// QUILLO_PAUSED_EVENT, so the test can end the process exactly there, as a power cut would.

#include <windows.h>

#include <string>

#include "engine/install_phases.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[256] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 256);
    return length > 0 && length < 256 ? std::wstring(value, length) : std::wstring();
}

const wchar_t* PhaseName(InstallPhase phase) {
    switch (phase) {
        case InstallPhase::Unpacking:
            return L"unpacking";
        case InstallPhase::MovingIn:
            return L"moving-in";
        case InstallPhase::Registering:
            return L"registering";
        case InstallPhase::Recorded:
            return L"recorded";
    }
    return L"";
}

void PauseForGood(InstallPhase phase) {
    if (Environment(L"QUILLO_PAUSE_AT") != PhaseName(phase)) return;
    if (HANDLE paused = OpenEventW(EVENT_MODIFY_STATE, FALSE, Environment(L"QUILLO_PAUSED_EVENT").c_str())) {
        SetEvent(paused);
        CloseHandle(paused);
    }
    Sleep(INFINITE);
}

const bool observing = (SetInstallPhaseObserver(&PauseForGood), true);

}  // namespace
