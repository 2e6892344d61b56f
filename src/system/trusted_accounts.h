#pragma once

#include <windows.h>

#include <vector>

// Who the elevated installer trusts with what it runs and records: Administrators, SYSTEM, the
// system's installer service (TrustedInstaller) and the administrator running this process —
// nobody an ordinary user of the machine could act as. Judgements over security descriptors
// passed in, with no file or handle of their own, so they can be tested on any descriptor.

// The account this process runs as; empty when the system does not say.
std::vector<BYTE> ProcessUserSid();

// True when `sid` is one of the trusted accounts; `self` is ProcessUserSid (may be empty).
bool IsTrustedAccount(PSID sid, const std::vector<BYTE>& self);

// True when `descriptor` (read with its owner and access list) lets anyone but the trusted
// accounts add, remove or rename a folder's entries, write it, delete it or change its access
// list or owner: an owner who is not trusted (an owner may always change the list), no access
// list at all, or an allow entry with such rights — not one only passed on to children — for
// anyone else, whoever it names (a group or a single user). Entry kinds other than the plain
// allow and deny are not ours and are taken to let others in.
bool LetsOthersChange(PSECURITY_DESCRIPTOR descriptor, const std::vector<BYTE>& self);
