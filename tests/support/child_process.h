#pragma once

#include <string>

#include "base/unique_resource.h"

// The end of a program run by a test: its exit code and what it wrote to standard output.
struct ChildResult {
    bool started = false;
    unsigned long exitCode = 0;
    std::string output;
    bool timedOut = false;
};

// Runs `commandLine` (the program path quoted as needed) and waits up to `timeoutMs`.
// A program still running then is ended and reported as timed out.
ChildResult RunChild(const std::wstring& commandLine, unsigned long timeoutMs = 60000);

// The folder the test programs and setup.exe are built into, with a trailing backslash.
std::wstring BuildBinFolder();

// setup.exe's path, quoted for a command line.
std::wstring QuotedSetupPath();

// The command line of setup_<variant>.exe (setup.exe around one of the test archives) /silent with
// `parent` as its /dir folder, and `extraOptions` (a quoted /log=, for one) after them.
std::wstring SetupVariantCommandLine(const std::wstring& variant, const std::wstring& parent,
                                     const std::wstring& extraOptions = {});

// Runs that command line.
ChildResult RunSetupVariant(const std::wstring& variant, const std::wstring& parent,
                            const std::wstring& extraOptions = {});

// Whether `process` has ended, without waiting.
bool HasExited(const UniqueHandle& process);
