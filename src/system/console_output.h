#pragma once

#include <string>
#include <string_view>

// Diagnostics of the unpacking go to the standard output the program inherited. setup.exe is a
// windowed program, so they are written straight to the handle (nothing buffered that an exit
// could lose); without a handle they go nowhere.

// Writes `text` as it is.
void WriteToStandardOutput(std::string_view text);

// A line break, the text, a line break.
void WriteDiagnostic(std::string_view text);

// "Error: <message>", the system's text for `error` (none for 0), a line break, the path in the
// OEM code page, a line break. The install log gets the same on one line.
void ReportExtractError(std::string_view message, const std::wstring& path, unsigned long error);

// An item that failed its check: "  :  <check> : <item path>" and a line break, and a log line.
void ReportDamagedItem(const std::string& check, const std::wstring& itemPath);
