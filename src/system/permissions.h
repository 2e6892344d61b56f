#pragma once

#include <string>

// Gives everyone full access to `folder` (ending in a backslash) and everything below it.
bool GrantEveryoneAccessToTree(const std::wstring& folder);
