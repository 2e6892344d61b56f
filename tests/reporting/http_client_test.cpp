#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>

#include "reporting/http_client.h"
#include "statistics_receiver.h"

namespace {

std::string Text(const CHttpClient::ResponseBody& body) {
    return body.size() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

using Behaviour = StatisticsReceiver::Behaviour;

TEST(HttpClient, PostSendsTheBodyUnchangedAndCollectsTheAnswer) {
    StatisticsReceiver receiver(Behaviour::Answer200);
    ASSERT_TRUE(receiver.listening());
    CHttpClient client;
    CHttpClient::ResponseBody reply;
    EXPECT_EQ(client.Post(receiver.url(), "data=a+b/c==", reply), CURLE_OK);
    EXPECT_EQ(Text(reply), "ok");
    const ReceivedRequest request = SplitRequest(receiver.request());
    EXPECT_EQ(request.requestLine, "POST /Tj/ins_detail HTTP/1.1");
    EXPECT_EQ(request.body, "data=a+b/c==");
}

// The status is not looked at: a completed transfer is a success whatever the service answered.
TEST(HttpClient, AnErrorStatusStillCompletesTheTransfer) {
    StatisticsReceiver receiver(Behaviour::Answer500);
    ASSERT_TRUE(receiver.listening());
    CHttpClient::ResponseBody reply;
    EXPECT_EQ(CHttpClient().Post(receiver.url(), "data=x", reply), CURLE_OK);
    EXPECT_EQ(Text(reply), "error");
}

TEST(HttpClient, FailuresComeBackAsTheTransferResult) {
    CHttpClient::ResponseBody reply;
    std::string closedUrl;
    {
        StatisticsReceiver receiver(Behaviour::CloseAtOnce);
        ASSERT_TRUE(receiver.listening());
        closedUrl = receiver.url();
        EXPECT_NE(CHttpClient().Post(closedUrl, "data=x", reply), CURLE_OK);
    }
    // The same port once nobody listens there.
    EXPECT_EQ(CHttpClient().Post(closedUrl, "data=x", reply), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(reply.size(), 0u);
}

// The TLS entry points go through the system's TLS layer: against a peer that hangs up at once
// the handshake itself fails, in both modes (no verification, and verification against a CA
// file), rather than the scheme or an option being refused as not built in.
TEST(HttpClient, TlsEntryPointsReachTheHandshake) {
    StatisticsReceiver receiver(Behaviour::CloseAtOnce);
    ASSERT_TRUE(receiver.listening());
    std::string url = receiver.url();
    url.replace(0, 4, "https");
    for (const char* caFile : {static_cast<const char*>(nullptr), "C:\\no-such-folder\\ca.pem"}) {
        CHttpClient::ResponseBody reply;
        const int result = CHttpClient().PostSsl(url, "data=x", reply, caFile);
        EXPECT_NE(result, CURLE_OK) << (caFile ? caFile : "no CA file");
        EXPECT_NE(result, CURLE_UNSUPPORTED_PROTOCOL);
        EXPECT_NE(result, CURLE_NOT_BUILT_IN);
        EXPECT_NE(result, CURLE_UNKNOWN_OPTION);
        EXPECT_NE(result, CURLE_COULDNT_CONNECT);
        EXPECT_EQ(reply.size(), 0u);
    }
}

TEST(HttpClient, TracePrintsTheTransferOnlyWhenOn) {
    StatisticsReceiver receiver(Behaviour::Answer200);
    const std::string url = receiver.url();
    CHttpClient client;
    CHttpClient::ResponseBody reply;
    testing::internal::CaptureStdout();
    client.Post(url, "data=quiet", reply);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    client.SetTraceEnabled(true);
    testing::internal::CaptureStdout();
    client.Post(url, "data=traced", reply);
    fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("[HEADER_OUT]POST /Tj/ins_detail HTTP/1.1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[DATA_OUT]data=traced\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[HEADER_IN]HTTP/1.1 200 OK"), std::string::npos) << trace;
}

}  // namespace
