#include "system/desktop_user_start.h"

#include "system/desktop_shell.h"

namespace {

// Text handed to the shell where it takes text or nothing: nothing when `text` is empty.
ScopedVariant TextOrNothing(const std::wstring& text) {
    if (text.empty()) return ScopedVariant();
    return ScopedVariant(text);
}

// The desktop shell's "open" of `file` with `arguments`, shown as `show` says, in `workingFolder`
// (none when empty).
bool OpenThroughDesktopShell(const std::wstring& file, const std::wstring& arguments,
                             const std::wstring& workingFolder, int show) {
    const DesktopShell shell = ReachDesktopShell();
    if (!shell) return false;
    const ScopedText fileText(file);
    if (fileText.get() == nullptr) return false;
    const ScopedVariant programArguments = TextOrNothing(arguments);
    const ScopedVariant folder = TextOrNothing(workingFolder);
    ScopedVariant verb(std::wstring(L"open"));
    ScopedVariant shown(static_cast<long>(show));
    return programArguments.holdsText() && folder.holdsText() && verb.holdsText() &&
           SUCCEEDED(shell.dispatch->ShellExecute(fileText.get(), programArguments.value(), folder.value(),
                                                  verb.value(), shown.value()));
}

}  // namespace

bool StartAsDesktopUser(const std::wstring& program, const std::wstring& arguments, int show) {
    const std::size_t separator = program.find_last_of(L'\\');
    return OpenThroughDesktopShell(program, arguments,
                                   separator == std::wstring::npos ? std::wstring() : program.substr(0, separator),
                                   show);
}

bool OpenAsDesktopUser(const std::wstring& document) {
    return OpenThroughDesktopShell(document, std::wstring(), std::wstring(), SW_SHOWNORMAL);
}
