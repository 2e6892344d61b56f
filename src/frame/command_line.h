#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command line as both programs read it: split by the system's rules, option names compared
// with one case-folding rule, and put together again for a program started with arguments.

// `commandLine` split as the system splits it (CommandLineToArgvW), the program's path first.
// Empty when it cannot be split.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

// This process's arguments, without its own path.
std::vector<std::wstring> ProgramArguments();

// Option names ignore the case of ASCII letters, and only of those: "/SILENT" is "/silent", while
// no other character stands for another.
bool EqualsIgnoringAsciiCase(std::wstring_view left, std::wstring_view right);
bool StartsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix);

// The command line that starts `program` with `arguments`, each quoted the way the system splits
// command lines back (CommandLineToArgvW), so that spaces, quotes and trailing backslashes arrive
// as they were given.
std::wstring CommandLineFor(const std::wstring& program, const std::vector<std::wstring>& arguments);
