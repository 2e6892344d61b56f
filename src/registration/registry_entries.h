#pragma once

#include <string>

// Writes the uninstall entry and the product key for the install in `installDirectory`.
bool UninstallEntryStep(const std::wstring& installDirectory);
