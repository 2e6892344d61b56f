#pragma once

#include <windows.h>

#include <vector>

#include "system/security_ids.h"

// The security descriptor that opens an object to everyone, computed from the object's current
// one (`old`, holding at least its access list):
// - its explicit entries, in their order, except any for `everyone` (allow or deny);
// - one explicit entry allowing `everyone` GENERIC_ALL, inherited by files and folders below;
// - its inherited entries, unchanged, from the first inherited entry on;
// - its protection from inheritance and its auto-inherited state.
// Returned self-relative, holding only the access list. Empty when it cannot be built: the
// failing call and its error are then printed on standard output.
std::vector<BYTE> DescriptorOpenedToEveryone(PSECURITY_DESCRIPTOR old, const SecurityId& everyone);

// Prints "<what> failed. Error <last error>" the way the permission routines report failures
// (their only trace: the install goes on without the object). Returns false.
bool ReportPermissionFailure(const char* format);
