// Signed copies of the installer, as the signing tests leave them: signing, re-signing after a
// channel stamp and stamping in the signature change nothing the installer reads about itself
// but the channel, which the report and the application-information key carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/registry_reader.h"
#include "reporting/cipher_keys.h"
#include "reporting/string_cipher.h"
#include "statistics_receiver.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"

namespace {

const std::wstring kAppInfoPath = L"SOFTWARE\\ZEVudedEdudev\\AppInfo";

// Signed copies are expected in the build folder's "signed" subfolder.
std::wstring SignedCopy(const wchar_t* name) { return BuildBinFolder() + L"signed\\" + name; }

std::string ReportedChannel(const std::string& body) {
    // rfind at 0 checks only that the body starts with "data=".
    if (body.rfind("data=", 0) != 0) return "<no report>";
    const std::string payload = DecryptString(kKeyPairA, body.substr(5));
    const std::size_t first = payload.find('|');
    // The channel is the text between the first and second '|', so "1.6|abcd|x" gives "abcd". With
    // no first '|', second stays npos as well.
    const std::size_t second = first == std::string::npos ? first : payload.find('|', first + 1);
    return second == std::string::npos ? "<malformed report>" : payload.substr(first + 1, second - first - 1);
}

TEST(SignedCopies, SignedInstallerInstallsSilently) {
    ScratchFolder scratch(L"signed_install");
    const ChildResult run = RunChild(L"\"" + SignedCopy(L"setup_signed.exe") + L"\" /silent \"/dir=" + scratch.path() + L"\"",
                                     120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    // A successful exit is not enough on its own: the launcher must also be on disk under the
    // install folder.
    EXPECT_TRUE(IsFilePath(scratch / L"ZEVudedEdudev\\Launcher.exe"));
}

struct ChannelCopy {
    const wchar_t* name;
    const char* channel;
};

class SignedChannelCopies : public testing::TestWithParam<ChannelCopy> {};

TEST_P(SignedChannelCopies, ReportAndRegisterTheirChannel) {
    ScratchFolder scratch(L"signed_channel");
    // Clears the key left by an earlier run in the 32-bit registry view. Otherwise a value from
    // that run could pass the check below.
    DeleteMachineKeyTree(RegistryView::Bits32, kAppInfoPath);
    // The receiver must outlive the child so that it catches the report. Answering 200 means
    // delivery succeeds.
    StatisticsReceiver receiver(StatisticsReceiver::Behaviour::Answer200);
    ASSERT_TRUE(receiver.listening());
    SetEnvironmentVariableW(L"QUILLO_TEST_STATS_PORT", std::to_wstring(receiver.port()).c_str());
    const ChildResult run = RunChild(L"\"" + SignedCopy(GetParam().name) + L"\" /silent \"/dir=" + scratch.path() + L"\"",
                                     120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_EQ(ReportedChannel(SplitRequest(receiver.request()).body), GetParam().channel);
    const std::wstring stored = ReadMachineString(RegistryView::Bits32, kAppInfoPath, L"AppSpreaderID")
                                    .value_or(L"<none>");
    // The stored value is enciphered with pair B, while the report uses pair A. The copy narrows
    // each wchar_t to char, which suits the ASCII Base64 text.
    EXPECT_EQ(DecryptWithPairB(std::string(stored.begin(), stored.end())), GetParam().channel);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, SignedChannelCopies,
    testing::Values(ChannelCopy{L"channel_signed.exe", "signed01"},              // marker stamped, signed again
                    ChannelCopy{L"channel_signature_stamped.exe", "sig-stamp"}));  // and stamped in its signature

}  // namespace
