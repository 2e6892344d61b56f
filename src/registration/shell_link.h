#pragma once

#include <optional>
#include <string>

// Saves a shell link at `linkPath` that starts `target` in a normal window. `arguments`, when
// given, is stored as the link's arguments (an empty text included); nothing else is set.
// True when the link file was saved.
bool CreateShellLink(const std::wstring& linkPath, const std::wstring& target,
                     const std::optional<std::wstring>& arguments);
