#pragma once

#include <string>
#include <vector>

// What stays in the install folder after a removal because the install did not make it: every
// file, link and folder not among `installMadeFolders` (relative), named whole (a folder the user
// made is named once, not each file in it), leaving out `leftForRestart` (absolute). Links are
// named, never entered.
std::vector<std::wstring> KeptItems(const std::wstring& installFolder, const std::vector<std::wstring>& installMadeFolders,
                                    const std::vector<std::wstring>& leftForRestart);
