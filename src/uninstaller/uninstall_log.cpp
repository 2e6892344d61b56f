/*
 * Names the log after the product and the local time, then writes the lines that identify the run;
 * a later EndUninstallLog writes the exit code and closes it. Both go through the shared
 * InstallLog, so the file opened here also receives what other code logs during the removal.
 */
#include "uninstaller/uninstall_log.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "base/path_join.h"
#include "params/product.h"
#include "registration/os_name.h"
#include "system/install_log.h"
#include "system/known_folders.h"

namespace {

// Thirty-two characters hold both formats used here: 15 for the file name's stamp and 19 for the
// readable one, plus the terminator.
std::wstring Stamp(const SYSTEMTIME& at, const wchar_t* format) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), format, at.wYear, at.wMonth, at.wDay, at.wHour, at.wMinute, at.wSecond);
    return text;
}

}  // namespace

void StartUninstallLog(bool silent, const std::wstring& startedFrom) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The same `now` gives the file name and the "started" line, so the two always agree.
    const std::wstring name =
        std::wstring(product::kDisplayName) + L"-uninstall-" + Stamp(now, L"%04u%02u%02u-%02u%02u%02u") + L".log";
    InstallLog& log = InstallLog::Get();
    // When the file cannot be opened, none of the run's lines are written here.
    if (!log.Open(JoinPath(GetTempDirectory(), name))) return;
    log.Line(std::wstring(product::kDisplayName) + L" uninstaller " + std::wstring(product::kVersion));
    log.Line(L"started: " + Stamp(now, L"%04u-%02u-%02u %02u:%02u:%02u") + (silent ? L" (silent)" : L" (window)"));
    log.Line(L"command line: " + std::wstring(GetCommandLineW()));
    log.Line(L"system: " + GetOsName());
    log.Line(L"started from: " + startedFrom);
}

void EndUninstallLog(int exitCode) {
    InstallLog::Get().Line(L"exit code: " + std::to_wstring(exitCode));
    InstallLog::Get().Close();
}
