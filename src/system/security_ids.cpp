#include "system/security_ids.h"

namespace {

SecurityId SingleRidSid(SID_IDENTIFIER_AUTHORITY authority, DWORD relativeId) {
    SecurityId sid(GetSidLengthRequired(1));
    InitializeSid(sid.data(), &authority, 1);
    *GetSidSubAuthority(sid.data(), 0) = relativeId;
    return sid;
}

SecurityId BuiltinGroupSid(DWORD relativeId) {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    SecurityId sid(GetSidLengthRequired(2));
    InitializeSid(sid.data(), &authority, 2);
    *GetSidSubAuthority(sid.data(), 0) = SECURITY_BUILTIN_DOMAIN_RID;
    *GetSidSubAuthority(sid.data(), 1) = relativeId;
    return sid;
}

}  // namespace

SecurityId EveryoneSid() { return SingleRidSid(SECURITY_WORLD_SID_AUTHORITY, SECURITY_WORLD_RID); }

SecurityId InteractiveUsersSid() { return SingleRidSid(SECURITY_NT_AUTHORITY, SECURITY_INTERACTIVE_RID); }

std::array<SecurityId, 4> OrdinaryUserGroupSids() {
    return {EveryoneSid(), BuiltinGroupSid(DOMAIN_ALIAS_RID_USERS),
            SingleRidSid(SECURITY_NT_AUTHORITY, SECURITY_AUTHENTICATED_USER_RID), InteractiveUsersSid()};
}
