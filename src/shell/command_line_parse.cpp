#include <windows.h>

#include "frame/command_line.h"
#include "shell/command_line_args.h"

// Apart from the parsing, which is plain text work: the command line as the system gives and
// splits it.

void CommandLineArgs::Parse() { ParseText(GetCommandLineW()); }

void CommandLineArgs::ParseText(const std::wstring& commandLine) {
    for (const std::wstring& argument : SplitCommandLine(commandLine)) AddArgument(argument);
}
