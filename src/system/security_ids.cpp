/*
 * Builds well-known security identifiers byte by byte: SidOf sizes the buffer for the number of
 * sub-authorities, sets the authority and count, then writes each sub-authority in the order
 * given.
 */
#include "system/security_ids.h"

#include <initializer_list>

namespace {

SecurityId SidOf(SID_IDENTIFIER_AUTHORITY authority, std::initializer_list<DWORD> subAuthorities) {
    const auto count = static_cast<BYTE>(subAuthorities.size());
    SecurityId sid(GetSidLengthRequired(count));
    InitializeSid(sid.data(), &authority, count);
    DWORD index = 0;
    for (const DWORD subAuthority : subAuthorities) *GetSidSubAuthority(sid.data(), index++) = subAuthority;
    return sid;
}

SecurityId BuiltinGroupSid(DWORD relativeId) {
    // Administrators is authority 5 with sub-authorities 32 and 544, written S-1-5-32-544.
    return SidOf(SECURITY_NT_AUTHORITY, {SECURITY_BUILTIN_DOMAIN_RID, relativeId});
}

}  // namespace

SecurityId EveryoneSid() { return SidOf(SECURITY_WORLD_SID_AUTHORITY, {SECURITY_WORLD_RID}); }

SecurityId InteractiveUsersSid() { return SidOf(SECURITY_NT_AUTHORITY, {SECURITY_INTERACTIVE_RID}); }

SecurityId AdministratorsSid() { return BuiltinGroupSid(DOMAIN_ALIAS_RID_ADMINS); }

