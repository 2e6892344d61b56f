/*
 * Reads the uninstaller's command line into options. The copy's marker folder and its hand-over
 * handles are taken out of the list, and every other argument is kept in its order, to be passed
 * on. Any argument whose name is "silent" also turns the silent run on. Hand-over text must be two
 * strictly decimal, nonzero handle values, and HandOverArgument writes them back in the same
 * "/handover=<pipe>,<process>" shape.
 */
#include "uninstaller/uninstaller_options.h"

#include <string_view>

namespace {

// The option's name: the text before "=", without one leading "/".
std::wstring_view OptionName(std::wstring_view argument) {
    if (!argument.empty() && argument.front() == L'/') argument.remove_prefix(1);
    return argument.substr(0, argument.find(L'='));
}

bool IsSilentOption(std::wstring_view argument) {
    const std::wstring_view name = OptionName(argument);
    return EqualsIgnoringAsciiCase(name, L"silent");
}

// A decimal handle value: digits only, not zero, within the pointer's range.
std::optional<std::uintptr_t> HandleValue(std::wstring_view text) {
    // Nineteen digits at most keeps the uint64 accumulator from overflowing, since
    // 9999999999999999999 is below 2^64. For example "42" gives 42, while "", "0" and "4a" give
    // nothing; the UINTPTR_MAX test then rejects values too wide for a 32-bit pointer.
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
    // Only the first comma splits the text: "12,34" gives {12, 34}, while "12,34,5" fails because
    // "34,5" is not all digits.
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
        // A silent argument is still kept in passedOn, so the copy started with those arguments
        // runs silently as well.
        if (IsSilentOption(argument)) options.silent = true;
        options.passedOn.push_back(argument);
    }
    return options;
}
