#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <string>

#include "base/unique_resource.h"
#include "system/everyone_access.h"

namespace {

// Access lists in SDDL: A allow, D deny; ID inherited, OICI inherited below; WD Everyone,
// BA administrators, BU users, SY the system; P protected, AI auto-inherited, AR auto-inheritance
// asked for when the list is written.
struct DescriptorCase {
    const char* what;
    const wchar_t* before;
    const wchar_t* after;
};

std::wstring OpenedToEveryone(const wchar_t* before) {
    PSECURITY_DESCRIPTOR old = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(before, SDDL_REVISION_1, &old, nullptr)) return L"bad SDDL";
    const UniqueLocalMemory oldOwner(old);
    std::vector<BYTE> opened = DescriptorOpenedToEveryone(old, EveryoneSid());
    if (opened.empty()) return L"failed";
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(opened.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        return L"unreadable";
    }
    const UniqueLocalMemory textOwner(text);
    return text;
}

class DescriptorOpenedToEveryoneTest : public testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorOpenedToEveryoneTest, PutsOneEveryoneEntryBetweenExplicitAndInheritedOnes) {
    EXPECT_EQ(OpenedToEveryone(GetParam().before), GetParam().after);
    // Opening twice is opening once: the install opens its folder before and after unpacking.
    EXPECT_EQ(OpenedToEveryone(GetParam().after), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorOpenedToEveryoneTest,
    testing::Values(
        DescriptorCase{"explicit Everyone entries replaced", L"D:(A;;FR;;;BU)(D;;FW;;;WD)(A;;FR;;;WD)(A;ID;FA;;;BA)",
                       L"D:(A;;FR;;;BU)(A;OICI;GA;;;WD)(A;ID;FA;;;BA)"},
        DescriptorCase{"inherited entries kept as they are", L"D:(A;ID;FA;;;SY)(A;ID;FR;;;WD)",
                       L"D:(A;OICI;GA;;;WD)(A;ID;FA;;;SY)(A;ID;FR;;;WD)"},
        DescriptorCase{"no access list", L"D:NO_ACCESS_CONTROL", L"D:(A;OICI;GA;;;WD)"},
        DescriptorCase{"empty access list", L"D:", L"D:(A;OICI;GA;;;WD)"},
        DescriptorCase{"protected list stays protected", L"D:P(A;;FA;;;BA)", L"D:P(A;;FA;;;BA)(A;OICI;GA;;;WD)"},
        DescriptorCase{"auto-inherited list stays so", L"D:AI(A;ID;FA;;;BA)", L"D:ARAI(A;OICI;GA;;;WD)(A;ID;FA;;;BA)"},
        // Regression: a list both protected and auto-inherited lost its protection, so the next
        // change above it would have let the parent's entries in again.
        DescriptorCase{"protected and auto-inherited keeps both", L"D:PAI(A;;FA;;;BA)",
                       L"D:PARAI(A;;FA;;;BA)(A;OICI;GA;;;WD)"}),
    [](const testing::TestParamInfo<DescriptorCase>& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

std::wstring AccessListText(const std::vector<BYTE>& descriptor) {
    if (descriptor.empty()) return L"failed";
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(const_cast<BYTE*>(descriptor.data()), SDDL_REVISION_1,
                                                             DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return L"unreadable";
    }
    const UniqueLocalMemory textOwner(text);
    return text;
}

// Regression: a descriptor whose access list is NULL (everyone may do anything), or that has
// none at all, was read as a list of eight entries and crashed the install. Wine's SDDL reader
// never makes such a descriptor, so these are built by hand.
TEST(DescriptorOpenedToEveryone, OpensADescriptorWithANullListOrWithoutAList) {
    for (const BOOL listPresent : {TRUE, FALSE}) {
        SECURITY_DESCRIPTOR old;
        ASSERT_TRUE(InitializeSecurityDescriptor(&old, SECURITY_DESCRIPTOR_REVISION));
        ASSERT_TRUE(SetSecurityDescriptorDacl(&old, listPresent, nullptr, FALSE));
        EXPECT_EQ(AccessListText(DescriptorOpenedToEveryone(&old, EveryoneSid())), L"D:(A;OICI;GA;;;WD)") << listPresent;
    }
}

TEST(DescriptorOpenedToEveryone, ReportsAListThatCannotGrowAnyMore) {
    // An access list holds at most 64 KB; one that full has no room for the Everyone entry.
    std::vector<DWORD> storage(65532 / sizeof(DWORD));
    const auto list = reinterpret_cast<PACL>(storage.data());
    ASSERT_TRUE(InitializeAcl(list, 65532, ACL_REVISION));
    const SecurityId users = InteractiveUsersSid();
    while (AddAccessAllowedAce(list, ACL_REVISION, FILE_GENERIC_READ, SidPointer(users))) {
    }
    SECURITY_DESCRIPTOR old;
    ASSERT_TRUE(InitializeSecurityDescriptor(&old, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&old, TRUE, list, FALSE));

    testing::internal::CaptureStdout();
    EXPECT_TRUE(DescriptorOpenedToEveryone(&old, EveryoneSid()).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("InitializeAcl() failed.", 0), 0u);
}

}  // namespace
