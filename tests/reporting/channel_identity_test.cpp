#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "params/product.h"
#include "reporting/string_cipher.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/known_folders.h"

namespace {

constexpr char kUnstampedMarker[] = "qstart:c121764ed09c:qend";

std::wstring UserDataFilePath() { return UserDataFile(UserDataFolder(GetLocalAppDataPath())); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Runs a silent install of `installer` into its own folder, its log written to `log` when one is
// named, and answers what it recorded as its channel: "Spreader" of the user data file, as written.
std::wstring InstallAndReadStoredChannelId(const std::wstring& installer, const std::wstring& parent,
                                           const std::wstring& log = L"") {
    DeleteFileW(UserDataFilePath().c_str());
    const std::wstring logOption = log.empty() ? L"" : L" \"/log=" + log + L"\"";
    const ChildResult run = RunChild(L"\"" + installer + L"\" /silent \"/dir=" + parent + L"\"" + logOption);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    return ReadKey(UserDataFilePath(), L"Globals", L"Spreader");
}

struct ChannelCase {
    const char* source;         // a built installer in the build folder
    const wchar_t* copyName;    // the copy's file name
    const char* marker;         // 24 characters written over the unstamped marker, or none
    const char* expectedId;
    bool damagedTable = false;  // the certificate table's entry points past the end of the copy
};

constexpr char kStampNotUsed[] = "channel stamp in the signature not used: ";

// Points the image's certificate table entry (data directory 4 of its PE32 headers) at a table
// running past the end of the file, as a damaged or hostile copy might.
void DamageCertificateTable(std::string& image) {
    std::uint32_t pe = 0;
    std::memcpy(&pe, image.data() + 0x3C, sizeof(pe));
    const std::uint32_t entry[2] = {static_cast<std::uint32_t>(image.size() - 8), 0x10000};
    std::memcpy(image.data() + pe + 24 + 96 + 8 * 4, entry, sizeof(entry));
}

class ChannelIdentity : public testing::TestWithParam<ChannelCase> {};

// Stamped copies (by the stamping tool, or with a marker written here) and renamed copies: the
// channel the installed product receives, always enciphered with key pair B.
TEST_P(ChannelIdentity, ResolvesTheChannelOfTheCopy) {
    const ChannelCase& c = GetParam();
    ScratchFolder scratch(L"channel_identity");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(BuildBinFolder() + std::wstring(c.source, c.source + strlen(c.source)), bytes));
    if (c.marker != nullptr) {
        const std::size_t at = bytes.find(kUnstampedMarker);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(strlen(c.marker), strlen(kUnstampedMarker));
        bytes.replace(at, strlen(c.marker), c.marker);
    }
    if (c.damagedTable) DamageCertificateTable(bytes);
    const std::wstring copy = scratch / c.copyName;
    ASSERT_TRUE(WriteWholeFile(copy, bytes));

    const std::wstring log = scratch / L"install.log";
    const std::wstring storedChannelId = InstallAndReadStoredChannelId(copy, scratch / L"installed", log);
    EXPECT_NE(Narrow(storedChannelId), c.expectedId);
    EXPECT_EQ(DecryptWithPairB(Narrow(storedChannelId)), c.expectedId) << Narrow(storedChannelId);
    // Only a damaged table is worth a line in the log; a copy with no signature is not.
    std::string logText;
    ASSERT_TRUE(ReadWholeFile(log, logText));
    EXPECT_EQ(logText.find(std::string(kStampNotUsed) + "the certificate table is damaged") != std::string::npos,
              c.damagedTable) << logText;
    if (!c.damagedTable) EXPECT_EQ(logText.find(kStampNotUsed), std::string::npos) << logText;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ChannelIdentity,
    testing::Values(
        ChannelCase{"setup_loopback.exe", L"setup.exe", nullptr, "setupql"},
        ChannelCase{"setup_loopback.exe", L"abcdefghij.exe", nullptr, "abcdefghijq"},
        ChannelCase{"setup_loopback.exe", L"Quillo_Setup_v1.6.2.exe", nullptr, "Quillo_Setu"},
        ChannelCase{"setup_loopback.exe", L"my.setup.exe", nullptr, "my.setupql"},
        ChannelCase{"channel_stamped_abcd.exe", L"setup.exe", nullptr, "abcd"},
        ChannelCase{"channel_stamped_twelve.exe", L"anything.exe", nullptr, "abcdefghijk"},
        ChannelCase{"setup_loopback.exe", L"setup.exe", "qstart:############:qend", "gfql"},
        ChannelCase{"setup_loopback.exe", L"setup.exe", "qstart:ab:cd#######:qend", "gfql"},
        // Malformed markers: still naming a stamp but without its fields, or not naming one at all.
        ChannelCase{"setup_loopback.exe", L"setup.exe", "qstart_abcd########_qend", "gfql"},
        ChannelCase{"setup_loopback.exe", L"named.exe", "Qstart:abcd########:qend", "namedql"},
        // A certificate table nothing can be read from: the marker, then the name, as before.
        ChannelCase{"setup_loopback.exe", L"damaged.exe", nullptr, "damagedql", true},
        ChannelCase{"channel_stamped_abcd.exe", L"damaged.exe", nullptr, "abcd", true}));

// The user data file after a silent install: the folder, today's date, the enciphered channel and
// the time, and the version file in the install folder.
TEST(UserDataFileAfterInstall, RecordsTheInstall) {
    ScratchFolder scratch(L"user_data_after_install");
    const long long before = std::time(nullptr);
    const std::wstring storedChannelId = InstallAndReadStoredChannelId(BuildBinFolder() + L"setup_loopback.exe", scratch.path());
    const std::wstring file = UserDataFilePath();
    const std::wstring installFolder = scratch / L"ZEVudedEdudev";

    EXPECT_EQ(ReadKey(file, L"Globals", L"InstallPath"), installFolder);
    const std::wstring date = ReadKey(file, L"Globals", L"InstallTime");
    EXPECT_EQ(date.size(), 8u);
    EXPECT_EQ(date.find_first_not_of(L"0123456789"), std::wstring::npos);
    EXPECT_EQ(DecryptWithPairB(Narrow(storedChannelId)), "setup_loopb");
    const long long stamp = std::stoll(ReadKey(file, L"Globals", L"InstallTimeStamp"));
    EXPECT_LE(std::llabs(stamp - before), 60);
    EXPECT_EQ(ReadKey(installFolder + L"\\ZEVudedEdudevUserVersion.ini", L"Version", L"ver"), product::kVersion);
}

}  // namespace
