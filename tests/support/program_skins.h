#pragma once

#include <vector>

// The skins the built programs carry, read from their files in the build's bin folder, for tests
// that build windows from the real layouts.

// setup.exe's skin archive, deciphered; empty when it carries none or it cannot be deciphered.
std::vector<unsigned char> SetupSkinArchive();
// Unstall.exe's skin archive (a plain zip); empty when it carries none.
std::vector<unsigned char> UninstallerSkinArchive();

// Hands `archive` to the toolkit as this process's skin, with its index, the program's module as
// the toolkit's instance; kept here for the rest of the process, since the toolkit reads it in
// place. False when the archive is empty.
bool UseSkinArchive(std::vector<unsigned char> archive);
