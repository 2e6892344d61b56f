/*
 * Names, opens, heads and closes each run's log through the shared InstallLog. StartRunLog tries
 * the requested file first, falls back to a timestamped file in the temporary folder, and writes
 * the header only once some file is open; EndRunLog writes the exit code and closes the log, so it
 * is called last.
 */
#include "frame/run_log.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "base/ansi_text.h"
#include "base/path_join.h"
#include "params/product.h"
#include "registration/os_name.h"
#include "system/console_output.h"
#include "system/install_log.h"
#include "system/known_folders.h"

namespace {

LogTimestamp Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LogTimestamp{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace

std::wstring RunLogFileName(std::wstring_view job, const LogTimestamp& at) {
    wchar_t stamp[32];
    // The fields are fixed-width and zero-padded so log names sort in time order; a four-digit
    // year fits the 32-character buffer with room to spare.
    std::swprintf(stamp, std::size(stamp), L"%04u%02u%02u-%02u%02u%02u", at.year, at.month, at.day, at.hour, at.minute,
                  at.second);
    return std::wstring(product::kDisplayName) + L"-" + std::wstring(job) + L"-" + stamp + L".log";
}

std::wstring ReadableTimestamp(const LogTimestamp& at) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u", at.year, at.month, at.day, at.hour,
                  at.minute, at.second);
    return text;
}

void StartRunLog(const RunLogStart& start) {
    const LogTimestamp started = Now();
    InstallLog& log = InstallLog::Get();
    // With an empty request the first Open is skipped, so the temporary file is the only one
    // tried.
    const bool requestedOpened = !start.requestedFile.empty() && log.Open(start.requestedFile);
    // The refusal is kept before the fallback Open runs on the same log.
    const std::wstring refusal = requestedOpened ? std::wstring() : log.Refusal();
    // The run goes on without the log asked for; whoever asked reads why where the run prints.
    if (!start.requestedFile.empty() && !requestedOpened) {
        WriteToStandardOutput("Log: " + OemFromWide(start.requestedFile) + " is not used (" + OemFromWide(refusal) +
                              "); the log goes to the temporary folder\n");
    }
    // If neither file opens, no header is written and the run continues without a log.
    if (!requestedOpened && !log.Open(JoinPath(GetTempDirectory(), RunLogFileName(start.job, started)))) return;

    log.Line(std::wstring(product::kDisplayName) + L" " + start.identity);
    log.Line(L"started: " + ReadableTimestamp(started) + L" (" + start.mode + L")");
    log.Line(L"command line: " + std::wstring(GetCommandLineW()));
    log.Line(L"system: " + GetOsName());
    // The log landed elsewhere than asked: say where it was asked for, so nobody looks there in vain.
    if (!start.requestedFile.empty() && !requestedOpened) {
        log.Line(L"the log file given could not be written (" + refusal + L"): " + start.requestedFile);
    }
}

void EndRunLog(ExitCode code) {
    InstallLog::Get().Line(L"exit code: " + std::to_wstring(static_cast<int>(code)));
    InstallLog::Get().Close();
}
