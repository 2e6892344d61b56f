#include "shell/command_line_args.h"

#include <vector>

#include "frame/command_line.h"

namespace {

// "a=b" gives a and b; "a=" gives a and an empty piece; "=b" an empty piece and b.
std::vector<std::wstring> SplitAtEquals(const std::wstring& text) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t equals = text.find(L'=', start);
        if (equals == std::wstring::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, equals - start));
        start = equals + 1;
    }
}

}  // namespace

void CommandLineArgs::AddArgument(const std::wstring& text) {
    if (text.empty()) return;
    const std::vector<std::wstring> pieces = SplitAtEquals(text);
    // Three or more pieces ("/dir=C:\a=b") cannot be told apart safely, so the argument is dropped.
    if (pieces.size() > 2) return;
    const std::wstring value = pieces.size() == 2 ? pieces[1] : std::wstring();
    entries_.emplace(pieces[0], value);
}

const std::wstring* CommandLineArgs::Find(const std::wstring& key) const {
    for (const auto& [name, value] : entries_) {
        if (EqualsIgnoringAsciiCase(name, key)) return &value;
    }
    return nullptr;
}

bool CommandLineArgs::Has(const std::wstring& key) const { return Find(key) != nullptr; }

std::wstring CommandLineArgs::Get(const std::wstring& key) const {
    const std::wstring* value = Find(key);
    return value == nullptr ? std::wstring() : *value;
}

namespace {

// The value of "/<name>" when it is present, even empty, else of the plain "<name>".
std::wstring ValueOfOption(const CommandLineArgs& args, const std::wstring& name) {
    const std::wstring withSlash = L"/" + name;
    return args.Has(withSlash) ? args.Get(withSlash) : args.Get(name);
}

bool HasOption(const CommandLineArgs& args, const std::wstring& name) {
    return args.Has(name) || args.Has(L"/" + name);
}

}  // namespace

LaunchOptions ReadLaunchOptions(const CommandLineArgs& args) {
    LaunchOptions options;
    options.silent = HasOption(args, L"silent");
    options.silentParentFolder = ValueOfOption(args, L"dir");
    options.logFile = ValueOfOption(args, L"log");
    options.showHelp = HasOption(args, L"?") || HasOption(args, L"h") || HasOption(args, L"help");
    return options;
}
