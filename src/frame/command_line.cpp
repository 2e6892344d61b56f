#include "frame/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "base/unique_resource.h"

namespace {

// One argument as CommandLineToArgvW reads it back: quoted when it is empty or holds a blank or a
// quote; a quote inside is escaped, and the backslashes before a quote (or the closing quote) are
// doubled, since only there do backslashes escape.
std::wstring QuotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine.c_str(), &count);
    const UniqueLocalMemory owner(arguments);
    std::vector<std::wstring> split;
    for (int i = 0; arguments != nullptr && i < count; ++i) split.emplace_back(arguments[i]);
    return split;
}

std::vector<std::wstring> ProgramArguments() {
    std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
}


std::wstring CommandLineFor(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    // A Windows path holds no quote, so the program needs only the surrounding pair.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) line += L" " + QuotedArgument(argument);
    return line;
}
