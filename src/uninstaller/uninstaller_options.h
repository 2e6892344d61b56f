#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_line.h"

// The handles the first run gives its copy, as their values in the copy: the pipe the copy writes
// its exit code into, and the first run's own process.
struct HandOverHandles {
    std::uintptr_t resultPipe = 0;
    std::uintptr_t firstRun = 0;
    bool operator==(const HandOverHandles&) const = default;
};

// What the uninstaller's command line asks of this run.
struct UninstallerOptions {
    // No window: the removal runs with its defaults, for deployment tools.
    bool silent = false;
    // Set only on the copy the first run starts: the folder the uninstaller was started from.
    // Its presence says this process is that copy; the folder itself is only reported.
    std::wstring startedFrom;
    // Set only on the copy: where it hands its exit code back to the first run.
    std::optional<HandOverHandles> handOver;
    // The arguments as given, less the copy's marker: what the copy is started with again.
    std::vector<std::wstring> passedOn;
};

// The marker option the copy is started with: "/from=<folder>".
inline constexpr wchar_t kStartedFromOption[] = L"/from=";
// "/handover=<pipe>,<process>": the handles (decimal values) the copy hands its exit code through.
inline constexpr wchar_t kHandOverOption[] = L"/handover=";

// The hand-over option's text for `handles`.
std::wstring HandOverArgument(const HandOverHandles& handles);

// "silent" or "/silent" (any letter case, anything after "=" ignored) asks for the silent run;
// "/from=<folder>" marks the copy, "/handover=" gives it its handles (two decimal numbers, neither
// zero; anything else gives none). Other arguments are passed on and otherwise ignored.
// `arguments` excludes the program's own path.
UninstallerOptions ReadUninstallerOptions(const std::vector<std::wstring>& arguments);
