#pragma once

#include <string>

// Makes the product folder below `parentFolder` the install folder, creating it when missing.
// An empty `parentFolder`, or a folder that cannot be created, leaves the install folder as it was.
void ApplySilentInstallDir(const std::wstring& parentFolder);
