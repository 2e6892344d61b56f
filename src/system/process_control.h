#pragma once

#include <string>

// Ends every running instance of the product's programs and waits for them to exit. Always true.
bool EndProductProcesses();

// Starts a program from a command line without waiting for it. The caller quotes the command
// line. Returns 0, or the error of the failed start.
unsigned long RunCommandLine(const std::wstring& commandLine, bool show);
