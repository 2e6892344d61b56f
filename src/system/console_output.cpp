/*
 * Turns unpacking diagnostics into text on the inherited standard output and, for errors, a
 * matching install-log line. Every write goes through WriteToStandardOutput, which drops the text
 * when no handle exists.
 */
#include "system/console_output.h"

#include <windows.h>

#include "base/ansi_text.h"
#include "system/file_write.h"
#include "system/install_log.h"
#include "system/system_error_text.h"

void WriteToStandardOutput(std::string_view text) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // A null handle (none inherited) and INVALID_HANDLE_VALUE (the query failed) both mean the
    // text is dropped without a word.
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    WriteAll(output, text.data(), text.size());
}

void WriteDiagnostic(std::string_view text) {
    std::string line = "\n";
    line += text;
    line += '\n';
    WriteToStandardOutput(line);
}

void ReportExtractError(std::string_view message, const std::wstring& path, unsigned long error) {
    std::wstring systemPart;
    // Error 0 adds nothing, so error 5 gives ": <system text> (5)" while 0 leaves only the
    // message.
    if (error != 0) systemPart = L": " + SystemErrorText(error) + L" (" + std::to_wstring(error) + L")";
    std::string text = "Error: ";
    text += message;
    text += OemFromWide(systemPart);
    text += '\n';
    // The console gets the path in the OEM code page; the log line below keeps it wide and
    // unchanged.
    text += OemFromWide(path);
    text += '\n';
    WriteToStandardOutput(text);
    InstallLog::Get().Line(L"error: " + WideFromAnsi(message) + L" " + path + systemPart);
}

void ReportDamagedItem(const std::string& check, const std::wstring& itemPath) {
    WriteToStandardOutput("  :  " + check + " : " + OemFromWide(itemPath) + "\n");
    InstallLog::Get().Line(L"error: " + WideFromAnsi(check) + L" " + itemPath);
}
