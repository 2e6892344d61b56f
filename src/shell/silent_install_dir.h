#pragma once

#include <string>

// Makes the product folder below `parentFolder` the install folder. An empty `parentFolder`
// leaves the install folder as it was. Nothing is created here: the install makes the folder
// after its disk-space check, and a folder it cannot make fails the install with that reason
// rather than sending the product somewhere the caller did not ask for.
void ApplySilentInstallDir(const std::wstring& parentFolder);
