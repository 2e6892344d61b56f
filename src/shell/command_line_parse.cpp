#include <windows.h>
#include <shellapi.h>

#include "base/unique_resource.h"
#include "shell/command_line_args.h"

void CommandLineArgs::Parse() { ParseText(GetCommandLineW()); }

void CommandLineArgs::ParseText(const std::wstring& commandLine) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine.c_str(), &count);
    const UniqueLocalMemory owner(arguments);
    if (arguments == nullptr) return;
    for (int i = 0; i < count; ++i) AddArgument(arguments[i]);
}
