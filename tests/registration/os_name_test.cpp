/*
 * Tests the pure helpers behind the install report's system name. OsNameToken turns a version
 * triple of major, minor and product type into a family name followed by a "_32" or "_64" suffix,
 * and IsReported64BitArchitecture decides which suffix a processor architecture code earns. One
 * parameterized table covers the families, with a generator that turns each case's label into a
 * legal test name, and a plain loop covers the architecture codes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "registration/os_name.h"

namespace {

// These are the product-type values Windows reports for workstations, domain controllers and
// servers; a product type of 0 below stands for a failed version query.
constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kDomainController = 2;
constexpr std::uint8_t kServer = 3;

// system is only a label, used for the generated test name; version is the {major, minor, product
// type} triple fed to OsNameToken.
struct VersionCase {
    const char* system;
    OsVersion version;
    const wchar_t* familyName;
};

class OsNameTokenTest : public testing::TestWithParam<VersionCase> {};

TEST_P(OsNameTokenTest, NamesTheFamilyAndAppendsTheMachineWidth) {
    const VersionCase& c = GetParam();
    // The family depends on the version alone and the flag changes only the suffix, so {5, 1,
    // kWorkstation} gives "window-xp_32" and then "window-xp_64".
    EXPECT_EQ(OsNameToken(c.version, false), std::wstring(c.familyName) + L"_32");
    EXPECT_EQ(OsNameToken(c.version, true), std::wstring(c.familyName) + L"_64");
}

// Product types matter only for major version 6; a failed version query leaves everything zero.
INSTANTIATE_TEST_SUITE_P(
    Systems, OsNameTokenTest,
    testing::Values(VersionCase{"nothing known", {0, 0, 0}, L"Unknow"},
                    VersionCase{"NT 4.0", {4, 0, kWorkstation}, L"Unknow"},
                    VersionCase{"Windows 2000", {5, 0, kWorkstation}, L"Unknow"},
                    VersionCase{"Windows XP", {5, 1, kWorkstation}, L"window-xp"},
                    VersionCase{"XP x64 / Server 2003", {5, 2, kWorkstation}, L"window-2003"},
                    VersionCase{"Server 2003 R2", {5, 2, kServer}, L"window-2003"},
                    VersionCase{"a later 5.x", {5, 3, kWorkstation}, L"window-2003"},
                    VersionCase{"Vista", {6, 0, kWorkstation}, L"window-vista"},
                    VersionCase{"Windows 7", {6, 1, kWorkstation}, L"window-7"},
                    VersionCase{"Windows 8", {6, 2, kWorkstation}, L"window-8"},
                    VersionCase{"Windows 8.1", {6, 3, kWorkstation}, L"window-8"},
                    VersionCase{"a later 6.x workstation", {6, 4, kWorkstation}, L"window-8"},
                    VersionCase{"Server 2008", {6, 0, kServer}, L"window-server-2008"},
                    VersionCase{"Server 2008 R2", {6, 1, kServer}, L"window-server-2008"},
                    VersionCase{"Server 2012 R2", {6, 3, kServer}, L"window-server-2008"},
                    VersionCase{"domain controller 2012", {6, 2, kDomainController}, L"window-server-2008"},
                    VersionCase{"6.x of unknown product type", {6, 1, 0}, L"window-server-2008"},
                    VersionCase{"Windows 10", {10, 0, kWorkstation}, L"window-10"},
                    VersionCase{"Windows 11 (reports 10)", {10, 0, kWorkstation}, L"window-10"},
                    VersionCase{"Server 2022 (reports 10)", {10, 0, kServer}, L"window-10"},
                    VersionCase{"7.0", {7, 0, kWorkstation}, L"Unknow"},
                    VersionCase{"9.0", {9, 0, kWorkstation}, L"Unknow"},
                    VersionCase{"newer than 10", {11, 0, kWorkstation}, L"Unknow"}),
    [](const testing::TestParamInfo<VersionCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the label is dropped and the index is added to keep names unique: "Windows 8.1" at index
        // 10 becomes "Windows81_10".
        std::string name;
        for (const char* c = info.param.system; *c != '\0'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name + "_" + std::to_string(info.index);
    });

// Only codes 6 and 9 count as 64-bit here; every other code, including an unknown one, reports 32.
TEST(MachineWidth, OnlyX64AndItaniumCountAs64Bit) {
    struct ArchitectureCase {
        std::uint16_t architecture;
        bool reported64;
    };
    const ArchitectureCase cases[] = {
        {0, false},       // x86
        {5, false},       // ARM
        {6, true},        // Itanium
        {9, true},        // x64
        {12, false},      // ARM64: this program runs emulated there and reports 32
        {14, false},      // ARM on ARM64
        {0xFFFF, false},  // unknown
    };
    // The message names the failing code, since one loop covers every case.
    for (const ArchitectureCase& c : cases) {
        EXPECT_EQ(IsReported64BitArchitecture(c.architecture), c.reported64) << "architecture " << c.architecture;
    }
}

}  // namespace
