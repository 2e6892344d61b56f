/*
 * Tests the install report: which fields it builds, how empty ones are written, and that a real
 * silent install sends it to a local receiver and still finishes. The receiver stands in for the
 * statistics service and can act five ways, from answering properly to not listening at all. The
 * port is passed to the child installer through QUILLO_TEST_STATS_PORT. The test then checks the
 * captured request, deciphers its body with pair A and splits the payload on '|' to check each of
 * the fourteen fields.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "params/product.h"
#include "registration/machine_width.h"
#include "registration/os_name.h"
#include "reporting/cipher_keys.h"
#include "reporting/install_report.h"
#include "reporting/string_cipher.h"
#include "statistics_receiver.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"

namespace {

// Splits on every '|' and always adds the piece after the last one. So n bars give n+1 fields:
// "a|" gives {"a", ""}, and the empty text gives one empty field.
std::vector<std::string> SplitFields(const std::string& payload) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar; (bar = payload.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(payload.substr(start, bar - start));
    fields.push_back(payload.substr(start));
    return fields;
}

// Checks only the length and the alphabet, not where '=' stands. Empty text is refused, and so is
// any length that is not a whole number of four-character groups, such as 23 characters.
bool IsBase64Text(const std::string& text) {
    return !text.empty() && text.size() % 4 == 0 &&
           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") == std::string::npos;
}

TEST(InstallReportFields, FourteenFieldsWithEmptyOnesSentAsZero) {
    InstallReport report;
    // The expectations set the rules: a field set before ResetFields is lost, and ResetFields
    // fills every unset field with "0".
    report.SetField(3, L"ignored before the fields exist");
    report.ResetFields();
    EXPECT_EQ(report.BuildPayload(), L"0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    report.SetField(0, L"1.6.2.2111");
    report.SetField(2, L"window-7_32_32");
    // Index 14 is one past the last of the fourteen fields (0 to 13), so this value must not
    // appear in the payload.
    report.SetField(14, L"not a field");
    report.ResetFields();  // keeps what is set
    EXPECT_EQ(report.BuildPayload(), L"1.6.2.2111|0|window-7_32_32|0|0|0|0|0|0|0|0|0|0|0");
}

TEST(InstallReportFields, ChannelIdIsTheIdOrLpgf) {
    EXPECT_EQ(ReportedChannelId(L"abcd"), L"abcd");
    EXPECT_EQ(ReportedChannelId(L""), L"lpgf");
    // The width is appended after an underscore: "window-10_64" with 64 becomes "window-10_64_64".
    EXPECT_EQ(ReportedSystem(L"window-10_64", 64), L"window-10_64_64");
}

using Behaviour = StatisticsReceiver::Behaviour;

struct ServerCase {
    const char* name;
    bool listening;
    Behaviour behaviour;
};

class InstallReportSent : public testing::TestWithParam<ServerCase> {};

// Whatever the service does, the install completes, and within the report's time-outs: a
// service that never answers costs at most the 15 s transfer limit.
TEST_P(InstallReportSent, InstallCompletesWhateverTheServiceDoes) {
    const ServerCase& server = GetParam();
    ScratchFolder scratch(L"install_report");
    // A port of this run's own; with no service, one that was free a moment ago.
    auto receiver = std::make_unique<StatisticsReceiver>(server.behaviour);
    ASSERT_TRUE(receiver->listening());
    SetEnvironmentVariableW(L"QUILLO_TEST_STATS_PORT", std::to_wstring(receiver->port()).c_str());
    // The receiver is made even when no service is wanted, so that its port was free a moment ago.
    // Destroying it closes the listener, and the child then finds nothing there.
    if (!server.listening) receiver.reset();

    const auto start = std::chrono::steady_clock::now();
    const ChildResult run =
        RunChild(L"\"" + BuildBinFolder() + L"setup_loopback.exe\" /silent \"/dir=" + scratch.path() + L"\\product\" \"/log=" +
                     scratch.path() + L"\\install.log\"",
                 120000);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();

    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    EXPECT_LT(seconds, 45);
    if (receiver) {
        // Exactly one connection, so a failing or silent service is not tried again.
        EXPECT_EQ(receiver->connections(), 1);
    }
    // A report that reached nobody is named in the log; one the service took is not.
    const bool delivered = server.listening && server.behaviour != Behaviour::CloseAtOnce &&
                           server.behaviour != Behaviour::NeverAnswer;
    const std::string log = ReadOrEmpty(scratch.path() + L"\\install.log");
    EXPECT_EQ(log.find("install report not delivered: ") == std::string::npos, delivered) << log;
    // A CloseAtOnce receiver closes before reading, so it records no request. A NeverAnswer
    // receiver does read one, so its request is checked like the others.
    if (!receiver || server.behaviour == Behaviour::CloseAtOnce) return;

    const ReceivedRequest request = SplitRequest(receiver->request());
    EXPECT_EQ(request.requestLine, "POST /Tj/ins_detail HTTP/1.1");
    EXPECT_NE(request.head.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    // "data=" and the Base64 text as it is: "+", "/" and "=" not escaped.
    ASSERT_EQ(request.body.substr(0, 5), "data=");
    const std::string ciphertext = request.body.substr(5);
    ASSERT_TRUE(IsBase64Text(ciphertext)) << request.body;

    // Fields 0 to 2 are the version, the channel and the system. The channel field here holds the
    // file name's first eleven characters.
    const std::vector<std::string> fields = SplitFields(DecryptString(kKeyPairA, ciphertext));
    ASSERT_EQ(fields.size(), 14u);
    EXPECT_EQ(fields[0], std::string(product::kVersion.begin(), product::kVersion.end()));
    // The channel of an unstamped copy named setup_loopback.exe, in plain text.
    EXPECT_EQ(fields[1], "setup_loopb");
    const std::string width = NativeMachineWidth() == 64 ? "_64" : "_32";
    const std::wstring osName = GetOsName();
    EXPECT_EQ(fields[2], std::string(osName.begin(), osName.end()) + width);
    // The OS name must itself end in the width. For example, "window-10_64" plus "_64" ends in
    // "_64_64".
    EXPECT_EQ(fields[2].substr(fields[2].size() - 6), width + width);
    // Fields 3 to 13 carry nothing in this install, so each must be sent as "0".
    for (std::size_t i = 3; i < fields.size(); ++i) EXPECT_EQ(fields[i], "0") << "field " << i;
}

// The lambda's names become the test names, e.g.
// Services/InstallReportSent.InstallCompletesWhateverTheServiceDoes/NotListening.
INSTANTIATE_TEST_SUITE_P(Services, InstallReportSent,
                         testing::Values(ServerCase{"Answers200", true, Behaviour::Answer200},
                                         ServerCase{"Answers500", true, Behaviour::Answer500},
                                         ServerCase{"ClosesAtOnce", true, Behaviour::CloseAtOnce},
                                         ServerCase{"NeverAnswers", true, Behaviour::NeverAnswer},
                                         ServerCase{"NotListening", false, Behaviour::Answer200}),
                         [](const testing::TestParamInfo<ServerCase>& info) { return info.param.name; });

}  // namespace
