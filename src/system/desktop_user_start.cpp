#include "system/desktop_user_start.h"

#include "system/desktop_shell.h"

namespace {

// The working folder handed to the shell: none when `folder` is empty.
ScopedVariant WorkingFolder(const std::wstring& folder) {
    if (folder.empty()) return ScopedVariant();
    return ScopedVariant(folder);
}

// The desktop shell's "open" of `file`, shown normally, in `workingFolder` (none when empty).
bool OpenThroughDesktopShell(const std::wstring& file, const std::wstring& workingFolder) {
    const DesktopShell shell = ReachDesktopShell();
    if (!shell) return false;
    const ScopedText fileText(file);
    if (fileText.get() == nullptr) return false;
    ScopedVariant noArguments;
    const ScopedVariant folder = WorkingFolder(workingFolder);
    ScopedVariant verb(std::wstring(L"open"));
    ScopedVariant show(static_cast<long>(SW_SHOWNORMAL));
    const bool started = folder.holdsText() && verb.holdsText() &&
                         SUCCEEDED(shell.dispatch->ShellExecute(fileText.get(), noArguments.value(), folder.value(),
                                                                verb.value(), show.value()));
    return started;
}

}  // namespace

bool StartAsDesktopUser(const std::wstring& program) {
    const std::size_t separator = program.find_last_of(L'\\');
    return OpenThroughDesktopShell(program,
                                   separator == std::wstring::npos ? std::wstring() : program.substr(0, separator));
}

bool OpenAsDesktopUser(const std::wstring& document) { return OpenThroughDesktopShell(document, std::wstring()); }
