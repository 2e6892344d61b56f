#pragma once

#include <optional>
#include <string>
#include <vector>

// Saves a shell link at `linkPath` that starts `target` in a normal window. `arguments`, when
// given, is stored as the link's arguments (an empty text included); nothing else is set.
// True when the link file was saved.
bool CreateShellLink(const std::wstring& linkPath, const std::wstring& target,
                     const std::optional<std::wstring>& arguments);

struct ShellLinkSpec {
    std::wstring linkPath;
    std::wstring target;
    std::optional<std::wstring> arguments;
};

// Saves every link as CreateShellLink does, side by side, each on a thread of its own: saving a
// link waits on the shell far longer than it works. Returns once all are saved or failed.
void CreateShellLinks(const std::vector<ShellLinkSpec>& links);
