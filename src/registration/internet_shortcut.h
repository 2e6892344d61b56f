#pragma once

#include <string>

// Writes the "InternetShortcut" section of a ".url" file, key by key in the order the shell
// writes them: "URL", "IconFile", "HotKey", "IDList", "IconIndex". An existing file keeps its
// other sections and has these keys rewritten in place. True when every key was written.
bool WriteInternetShortcut(const std::wstring& filePath, const std::wstring& url, const std::wstring& iconFile);
