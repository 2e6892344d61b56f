#include "uninstaller/uninstaller_options.h"

#include <string_view>

namespace {

bool StartsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        wchar_t a = text[i];
        wchar_t b = prefix[i];
        if (a >= L'A' && a <= L'Z') a = static_cast<wchar_t>(a - L'A' + L'a');
        if (b >= L'A' && b <= L'Z') b = static_cast<wchar_t>(b - L'A' + L'a');
        if (a != b) return false;
    }
    return true;
}

// The option's name: the text before "=", without one leading "/".
std::wstring_view OptionName(std::wstring_view argument) {
    if (!argument.empty() && argument.front() == L'/') argument.remove_prefix(1);
    return argument.substr(0, argument.find(L'='));
}

bool IsSilentOption(std::wstring_view argument) {
    const std::wstring_view name = OptionName(argument);
    return name.size() == 6 && StartsWithIgnoringAsciiCase(name, L"silent");
}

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

// A decimal handle value: digits only, not zero, within the pointer's range.
std::optional<std::uintptr_t> HandleValue(std::wstring_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    if (value == 0 || value > UINTPTR_MAX) return std::nullopt;
    return static_cast<std::uintptr_t>(value);
}

std::optional<HandOverHandles> ReadHandOver(std::wstring_view text) {
    const std::size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos) return std::nullopt;
    const std::optional<std::uintptr_t> pipe = HandleValue(text.substr(0, comma));
    const std::optional<std::uintptr_t> process = HandleValue(text.substr(comma + 1));
    if (!pipe || !process) return std::nullopt;
    return HandOverHandles{*pipe, *process};
}

}  // namespace

std::wstring HandOverArgument(const HandOverHandles& handles) {
    return kHandOverOption + std::to_wstring(handles.resultPipe) + L"," + std::to_wstring(handles.firstRun);
}

UninstallerOptions ReadUninstallerOptions(const std::vector<std::wstring>& arguments) {
    UninstallerOptions options;
    bool handOverSeen = false;
    for (const std::wstring& argument : arguments) {
        if (StartsWithIgnoringAsciiCase(argument, kStartedFromOption)) {
            // The first one counts; a folder is never empty, so an empty one marks nothing.
            if (options.startedFrom.empty()) options.startedFrom = argument.substr(std::wstring_view(kStartedFromOption).size());
            continue;
        }
        if (StartsWithIgnoringAsciiCase(argument, kHandOverOption)) {
            // The first one counts, whether or not it reads.
            if (!handOverSeen) options.handOver = ReadHandOver(std::wstring_view(argument).substr(std::wstring_view(kHandOverOption).size()));
            handOverSeen = true;
            continue;
        }
        if (IsSilentOption(argument)) options.silent = true;
        options.passedOn.push_back(argument);
    }
    return options;
}

std::wstring CommandLineFor(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    // A Windows path holds no quote, so the program needs only the surrounding pair.
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) line += L" " + QuotedArgument(argument);
    return line;
}
