// The system's name as the install report gives it, under each Windows version Wine can pretend to
// be. Wine reads a program's version from HKCU\Software\Wine\AppDefaults\<program>\Version when
// the program starts, so a probe program is started once per version.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registration/os_name.h"
#include "support/child_process.h"

namespace {

constexpr const wchar_t* kProbeSettings = L"Software\\Wine\\AppDefaults\\os_name_probe.exe";

bool IsWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// The probe's Windows version for as long as the owner lives.
class ProbeVersionSetting {
public:
    explicit ProbeVersionSetting(const std::wstring& version) {
        HKEY key = nullptr;
        ok_ = RegCreateKeyExW(HKEY_CURRENT_USER, kProbeSettings, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
              ERROR_SUCCESS;
        if (!ok_) return;
        ok_ = RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                             static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~ProbeVersionSetting() { RegDeleteKeyW(HKEY_CURRENT_USER, kProbeSettings); }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

struct WineVersionCase {
    const wchar_t* wineVersion;
    const char* familyName;
};

std::string SuffixOfThisMachine() { return IsWow64() ? "_64" : "_32"; }

// The probe's output when started as `wineVersion`.
std::string ProbeOsName(const std::wstring& wineVersion) {
    const ProbeVersionSetting setting(wineVersion);
    if (!setting.ok()) return "(version not set)";
    const ChildResult probe = RunChild(L"\"" + BuildBinFolder() + L"os_name_probe.exe\"", 30000);
    if (!probe.started || probe.timedOut) return "(probe did not run)";
    return probe.output;
}

class OsNameUnderWine : public testing::TestWithParam<WineVersionCase> {};

TEST_P(OsNameUnderWine, NamesTheVersionThePrefixReports) {
    const WineVersionCase& c = GetParam();
    EXPECT_EQ(ProbeOsName(c.wineVersion), c.familyName + SuffixOfThisMachine());
}

// winxp64 is 5.2 and so reports as Server 2003, as XP x64 does on real machines. Windows 11 reports
// 10.0 like Windows 10; this Wine has no profile for it.
INSTANTIATE_TEST_SUITE_P(
    Versions, OsNameUnderWine,
    testing::Values(WineVersionCase{L"nt40", "Unknow"}, WineVersionCase{L"win2k", "Unknow"},
                    WineVersionCase{L"winxp", "window-xp"}, WineVersionCase{L"winxp64", "window-2003"},
                    WineVersionCase{L"win2003", "window-2003"}, WineVersionCase{L"vista", "window-vista"},
                    WineVersionCase{L"win2008", "window-server-2008"}, WineVersionCase{L"win8", "window-8"},
                    WineVersionCase{L"win81", "window-8"}, WineVersionCase{L"win10", "window-10"}),
    [](const testing::TestParamInfo<WineVersionCase>& info) {
        const std::wstring name = info.param.wineVersion;
        return std::string(name.begin(), name.end());
    });

// Windows 7 and Server 2008 R2 are both 6.1 and differ only in the product type. Wine 8.0 has the
// product types of its two 6.1 profiles the wrong way round, so the pair is checked as a pair: one
// is named as the workstation, the other as the server.
TEST(OsNameUnderWine, TellsTheWorkstationFromTheServerAtVersion61) {
    const std::string suffix = SuffixOfThisMachine();
    std::vector<std::string> names = {ProbeOsName(L"win7"), ProbeOsName(L"win2008r2")};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"window-7" + suffix, "window-server-2008" + suffix}));
}

TEST(OsNameUnderWine, ThisThirtyTwoBitProcessOnASixtyFourBitPrefixReports64) {
    if (!IsWow64()) GTEST_SKIP() << "the prefix is 32-bit";
    const std::wstring name = GetOsName();
    ASSERT_GE(name.size(), 3u);
    EXPECT_EQ(name.substr(name.size() - 3), L"_64");
}

}  // namespace
