#pragma once

#include <windows.h>

#include <vector>

#include "system/security_ids.h"

// One entry allowing a trustee some rights, and the objects below that inherit it.
struct AllowedEntry {
    const SecurityId& trustee;
    ACCESS_MASK rights;
    BYTE inheritance;  // OBJECT_INHERIT_ACE, CONTAINER_INHERIT_ACE or both; 0 for none
};

// The security descriptor that adds `added` to an object's current one (`old`, holding at least
// its access list), keeping every other trustee's access:
// - its explicit entries, in their order, except any for the added entry's trustee (allow or deny);
// - the added entry, explicit;
// - its inherited entries, unchanged, from the first inherited entry on;
// - its protection from inheritance and its auto-inherited state.
// Returned self-relative, holding only the access list. Empty when it cannot be built: the
// failing call and its error are then printed on standard output.
std::vector<BYTE> DescriptorWithAllowedEntry(PSECURITY_DESCRIPTOR old, const AllowedEntry& added);

// The descriptor that opens a file or folder to everyone: the entry added allows `everyone`
// GENERIC_ALL, inherited by files and folders below.
std::vector<BYTE> DescriptorOpenedToEveryone(PSECURITY_DESCRIPTOR old, const SecurityId& everyone);

// Prints "<what> failed. Error <last error>" the way the permission routines report failures
// (their only trace: the install goes on without the object). Returns false.
bool ReportPermissionFailure(const char* format);
