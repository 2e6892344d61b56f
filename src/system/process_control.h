#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/unique_resource.h"

// The ids of every running process whose executable file name equals `exeName` without regard
// to case (a whole-name match: "Updater.exe" never matches "MyUpdater.exe"). Empty when none runs
// or the process list cannot be read.
std::vector<unsigned long> FindProcessIdsByName(std::wstring_view exeName);

// The full path of the running process's image (the handle needs
// PROCESS_QUERY_LIMITED_INFORMATION); empty when it cannot be read.
std::wstring ProcessImagePath(HANDLE process);

// Ends every running instance of the product's programs — file names among `exeNames` (compared
// as FindProcessIdsByName does) whose image lies in one of `folders` (at any depth) — and waits up
// to 5 s in all for them to exit, so their files are free when the install replaces them. A
// program of the same name anywhere else is not the product's and keeps running. A process
// started by one that was ended is caught by a later sweep within the same time. Processes the
// installer may not end or ask (another user's) are left running, and so are this process,
// whatever its name, and the processes LeaveRunningWhenEnding named. Nothing is returned: the
// install goes on whether or not every process ended in time.
void EndProductProcesses(std::span<const std::wstring_view> exeNames, std::span<const std::wstring> folders);

// From now on EndProductProcesses leaves the process `processId` running in this process: the
// uninstaller's first run, which waits for the copy doing the work to hand it the exit code.
void LeaveRunningWhenEnding(unsigned long processId);

// A program started from a command line: the error of the failed start (0 when it started) and
// the started process, valid only on success.
struct StartedProgram {
    unsigned long error = 0;
    UniqueHandle process;
};

// Starts a program from a command line, its window shown or hidden, working in `workingFolder`
// (never the installer's own, which may be wherever the user started it from), with no standard
// handles and none of the installer's handles inherited. The caller quotes the command line; it
// is passed on unchanged with one space appended.
StartedProgram StartCommandLine(const std::wstring& commandLine, bool show, const std::wstring& workingFolder);

// The command line that runs `program`: its path in double quotes, so that a path with spaces
// (C:\Program Files (x86)\...) names the program and not "C:\Program.exe". A Windows path cannot
// contain a double quote, so wrapping it is all the quoting it needs.
std::wstring QuotedProgramPath(const std::wstring& program);
