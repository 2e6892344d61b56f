#include "system/security_ids.h"

namespace {

SecurityId SingleRidSid(SID_IDENTIFIER_AUTHORITY authority, DWORD relativeId) {
    SecurityId sid(GetSidLengthRequired(1));
    InitializeSid(sid.data(), &authority, 1);
    *GetSidSubAuthority(sid.data(), 0) = relativeId;
    return sid;
}

}  // namespace

SecurityId EveryoneSid() { return SingleRidSid(SECURITY_WORLD_SID_AUTHORITY, SECURITY_WORLD_RID); }

SecurityId InteractiveUsersSid() { return SingleRidSid(SECURITY_NT_AUTHORITY, SECURITY_INTERACTIVE_RID); }
