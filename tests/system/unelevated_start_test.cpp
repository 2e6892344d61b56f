// Where no desktop shell can start a program as the desktop user (a deployment running as
// SYSTEM), the product's first-run program gets this process's token without its administrator
// rights: the Administrators group only for denying access, at medium integrity.
#include "system/unelevated_start.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>


namespace {

std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size)) buffer.clear();
    return buffer;
}

// The attributes the token gives the Administrators group; nothing when it does not hold it.
std::optional<DWORD> AdministratorsAttributes(HANDLE token) {
    const std::vector<BYTE> buffer = TokenInformation(token, TokenGroups);
    if (buffer.empty()) return std::nullopt;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        if (IsWellKnownSid(groups->Groups[i].Sid, WinBuiltinAdministratorsSid)) return groups->Groups[i].Attributes;
    }
    return std::nullopt;
}

DWORD IntegrityLevel(HANDLE token) {
    const std::vector<BYTE> buffer = TokenInformation(token, TokenIntegrityLevel);
    if (buffer.empty()) return 0;
    const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1);
}

// The token handed to the started program. (Wine starts every process with its one token, so
// what the program itself holds there shows nothing.)
TEST(TokenWithoutAdministratorRights, HasAdministratorsForDenyingOnlyAtMediumIntegrity) {
    const UniqueHandle token = TokenWithoutAdministratorRights();
    ASSERT_TRUE(token) << GetLastError();
    const std::optional<DWORD> administrators = AdministratorsAttributes(token.get());
    if (administrators) {
        EXPECT_NE(*administrators & SE_GROUP_USE_FOR_DENY_ONLY, 0u) << std::hex << *administrators;
        EXPECT_EQ(*administrators & SE_GROUP_ENABLED, 0u) << std::hex << *administrators;
    }
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr &&
        IntegrityLevel(token.get()) != SECURITY_MANDATORY_MEDIUM_RID) {
        GTEST_SKIP() << "Wine keeps no integrity level set on a token";
    }
    EXPECT_EQ(IntegrityLevel(token.get()), static_cast<DWORD>(SECURITY_MANDATORY_MEDIUM_RID));
}

}  // namespace
