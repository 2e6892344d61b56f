#include "shell/install_log_start.h"

#include <windows.h>

#include "base/path_join.h"
#include "params/product.h"
#include "registration/os_name.h"
#include "shell/install_log_name.h"
#include "system/install_log.h"
#include "system/known_folders.h"

namespace {

LogTimestamp Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LogTimestamp{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace

void StartInstallLog(const std::wstring& requestedFile, const LogRunFacts& facts) {
    const LogTimestamp started = Now();
    InstallLog& log = InstallLog::Get();
    const bool requestedOpened = !requestedFile.empty() && log.Open(requestedFile);
    if (!requestedOpened && !log.Open(JoinPath(GetTempDirectory(), InstallLogFileName(started)))) return;

    log.Line(std::wstring(product::kDisplayName) + L" setup " + std::wstring(product::kVersion) + L", channel " +
             facts.channelId);
    if (!facts.channelNote.empty()) log.Line(facts.channelNote);
    log.Line(L"started: " + ReadableTimestamp(started) + (facts.silent ? L" (silent)" : L" (wizard)"));
    log.Line(L"command line: " + std::wstring(GetCommandLineW()));
    log.Line(L"system: " + GetOsName());
    // The log landed elsewhere than asked: say where it was asked for, so nobody looks there in vain.
    if (!requestedFile.empty() && !requestedOpened) log.Line(L"the log file given could not be written: " + requestedFile);
}

void EndInstallLog(ExitCode code) {
    InstallLog::Get().Line(L"exit code: " + std::to_wstring(static_cast<int>(code)));
    InstallLog::Get().Close();
}
