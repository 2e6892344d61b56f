/*
 * Writes text to the process's standard output, doing nothing when no output handle exists.
 * Diagnostics and extract errors are framed as separate lines, the path converted by OemFromWide.
 */
#include "payload/console_output.h"

#include <windows.h>

#include "base/ansi_text.h"
#include "system/file_write.h"

void WriteToStandardOutput(std::string_view text) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    WriteAll(output, text.data(), text.size());
}

void WriteDiagnostic(std::string_view text) {
    std::string line = "\n";
    line += text;
    line += '\n';
    WriteToStandardOutput(line);
}

void ReportExtractError(std::string_view message, const std::wstring& path) {
    std::string text = "Error: ";
    text += message;
    text += '\n';
    text += OemFromWide(path);
    text += '\n';
    WriteToStandardOutput(text);
}
