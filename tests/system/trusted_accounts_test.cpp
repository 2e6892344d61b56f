// Who may change a folder the elevated installer runs from or records in, judged on security
// descriptors written out as SDDL (Wine keeps no owners on disk, so the owner's part of the
// judgement is shown on descriptors built here).
#include "system/trusted_accounts.h"

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "base/unique_resource.h"

namespace {

constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::wstring SelfSid() {
    const std::vector<BYTE> self = ProcessUserSid();
    LPWSTR text = nullptr;
    if (self.empty() || !ConvertSidToStringSidW(const_cast<BYTE*>(self.data()), &text)) return {};
    const UniqueLocalMemory owner(text);
    return text;
}

TEST(LetsOthersChange, CountsTheOwnerAndEveryEntryButTheTrustedAccounts) {
    const std::wstring user(kUser);
    const std::wstring self = SelfSid();
    ASSERT_FALSE(self.empty());
    const struct {
        std::wstring sddl;
        bool open;
    } cases[] = {
        {L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", false},            // administrators-only
        {L"O:SYD:P(A;OICI;FA;;;BA)(A;;0x1200a9;;;BU)", false},           // users may only read
        {L"O:BAD:(A;;FA;;;WD)", true},                                   // everyone
        {L"O:BAD:(A;;0x2;;;AU)", true},                                  // authenticated users add files
        {L"O:BAD:(A;;0x40000;;;IU)", true},                              // interactive users change the list
        {L"O:BAD:(A;;FA;;;" + user + L")", true},                        // one user, not a group
        {L"O:" + user + L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", true},   // a user owns it
        {L"O:BAD:(A;OICIIO;FA;;;" + user + L")", false},                 // only passed on to children
        {L"O:BAD:(D;;FA;;;WD)(A;;FA;;;SY)", false},                      // a denial lets nobody in
        {L"O:" + std::wstring(kTrustedInstaller) + L"D:(A;;FA;;;" + kTrustedInstaller + L")", false},
        {L"O:" + self + L"D:(A;;FA;;;" + self + L")", false},            // the installing account
    };
    for (const auto& c : cases) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                         nullptr))
            << testing::PrintToString(c.sddl);
        const UniqueLocalMemory owner(descriptor);
        EXPECT_EQ(LetsOthersChange(descriptor, ProcessUserSid()), c.open) << testing::PrintToString(c.sddl);
    }
}

// No access list at all lets everyone do anything (built by hand: Wine reads "D:NO_ACCESS_CONTROL"
// as an empty list, which lets nobody in).
TEST(LetsOthersChange, NoAccessListAtAllLetsEveryoneIn) {
    SECURITY_DESCRIPTOR descriptor{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    EXPECT_TRUE(LetsOthersChange(&descriptor, ProcessUserSid()));
}

}  // namespace
