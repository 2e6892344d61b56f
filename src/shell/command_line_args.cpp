#include "shell/command_line_args.h"

#include <algorithm>
#include <vector>

namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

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

bool EqualsIgnoringAsciiCase(const std::wstring& left, const std::wstring& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](wchar_t a, wchar_t b) { return FoldAscii(a) == FoldAscii(b); });
}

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

LaunchOptions ReadLaunchOptions(const CommandLineArgs& args) {
    LaunchOptions options;
    options.silent = args.Has(L"silent") || args.Has(L"/silent");
    if (args.Has(L"/dir")) {
        options.silentParentFolder = args.Get(L"/dir");
    } else if (args.Has(L"dir")) {
        options.silentParentFolder = args.Get(L"dir");
    }
    return options;
}
