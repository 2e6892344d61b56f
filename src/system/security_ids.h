#pragma once

#include <windows.h>

#include <array>
#include <vector>

// Security identifiers of well-known groups, built from their fixed authority and relative id,
// so they resolve on every system whatever its language calls the group.
using SecurityId = std::vector<BYTE>;

// S-1-1-0, the group every user belongs to ("Everyone").
SecurityId EveryoneSid();

// S-1-5-4, the users logged on interactively.
SecurityId InteractiveUsersSid();

// S-1-5-32-544, the local Administrators group.
SecurityId AdministratorsSid();


inline PSID SidPointer(const SecurityId& sid) { return const_cast<BYTE*>(sid.data()); }
