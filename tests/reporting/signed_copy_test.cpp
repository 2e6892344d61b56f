// Signed copies of the installer, as the signing tests leave them: signing and re-signing after
// a channel stamp change nothing the installer reads about itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "reporting/cipher_keys.h"
#include "reporting/string_cipher.h"
#include "statistics_receiver.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"

namespace {

std::wstring SignedCopy(const wchar_t* name) { return BuildBinFolder() + L"signed\\" + name; }

std::string ReportedChannel(const std::string& body) {
    if (body.rfind("data=", 0) != 0) return "<no report>";
    const std::string payload = DecryptString(kKeyPairA, body.substr(5));
    const std::size_t first = payload.find('|');
    const std::size_t second = first == std::string::npos ? first : payload.find('|', first + 1);
    return second == std::string::npos ? "<malformed report>" : payload.substr(first + 1, second - first - 1);
}

TEST(SignedCopies, SignedInstallerInstallsSilently) {
    ScratchFolder scratch(L"signed_install");
    const ChildResult run = RunChild(L"\"" + SignedCopy(L"setup_signed.exe") + L"\" /silent \"/dir=" + scratch.path() + L"\"",
                                     120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_TRUE(IsFilePath(scratch / L"ZEVudedEdudev\\Launcher.exe"));
}

TEST(SignedCopies, StampedAndSignedAgainReportsItsChannel) {
    ScratchFolder scratch(L"signed_channel");
    StatisticsReceiver receiver(StatisticsReceiver::Behaviour::Answer200);
    ASSERT_TRUE(receiver.listening());
    SetEnvironmentVariableW(L"QUILLO_TEST_STATS_PORT", std::to_wstring(receiver.port()).c_str());
    const ChildResult run = RunChild(L"\"" + SignedCopy(L"channel_signed.exe") + L"\" /silent \"/dir=" + scratch.path() + L"\"",
                                     120000);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_EQ(ReportedChannel(SplitRequest(receiver.request()).body), "signed01");
}

}  // namespace
