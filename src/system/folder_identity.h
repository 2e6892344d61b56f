#pragma once

#include <string>

// The form of a folder's path that every spelling of it shares: absolute, its longest existing
// part as the system names it through an open handle (so case, short 8.3 names, "." and ".." steps
// and the \\?\ form make no difference), the rest as given, without a trailing separator, in upper
// case. Empty when the path cannot be made absolute.
std::wstring FolderIdentity(const std::wstring& folder);
