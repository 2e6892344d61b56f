#include <gtest/gtest.h>

#include <curl/curl.h>

#include <string>

#include "reporting/http_client.h"
#include "statistics_receiver.h"

namespace {

using Behaviour = StatisticsReceiver::Behaviour;

const std::string kUrl = "http://127.0.0.1:" + std::to_string(QUILLO_TEST_STATS_PORT) + "/Tj/ins_detail";

TEST(HttpClient, PostSendsTheBodyUnchangedAndCollectsTheAnswer) {
    StatisticsReceiver receiver(QUILLO_TEST_STATS_PORT, Behaviour::Answer200);
    ASSERT_TRUE(receiver.listening());
    CHttpClient client;
    CHttpClient::ResponseBody reply;
    EXPECT_EQ(client.Post(kUrl, "data=a+b/c==", reply), CURLE_OK);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "ok");
    const ReceivedRequest request = SplitRequest(receiver.request());
    EXPECT_EQ(request.requestLine, "POST /Tj/ins_detail HTTP/1.1");
    EXPECT_EQ(request.body, "data=a+b/c==");
}

// The status is not looked at: a completed transfer is a success whatever the service answered.
TEST(HttpClient, AnErrorStatusStillCompletesTheTransfer) {
    StatisticsReceiver receiver(QUILLO_TEST_STATS_PORT, Behaviour::Answer500);
    ASSERT_TRUE(receiver.listening());
    CHttpClient::ResponseBody reply;
    EXPECT_EQ(CHttpClient().Post(kUrl, "data=x", reply), CURLE_OK);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "error");
}

TEST(HttpClient, FailuresComeBackAsTheTransferResult) {
    CHttpClient::ResponseBody reply;
    EXPECT_EQ(CHttpClient().Post(kUrl, "data=x", reply), CURLE_COULDNT_CONNECT);
    {
        StatisticsReceiver receiver(QUILLO_TEST_STATS_PORT, Behaviour::CloseAtOnce);
        EXPECT_NE(CHttpClient().Post(kUrl, "data=x", reply), CURLE_OK);
    }
    EXPECT_TRUE(reply.empty());
}

TEST(HttpClient, TracePrintsTheTransferOnlyWhenOn) {
    StatisticsReceiver receiver(QUILLO_TEST_STATS_PORT, Behaviour::Answer200);
    CHttpClient client;
    CHttpClient::ResponseBody reply;
    testing::internal::CaptureStdout();
    client.Post(kUrl, "data=quiet", reply);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    client.SetTraceEnabled(true);
    testing::internal::CaptureStdout();
    client.Post(kUrl, "data=traced", reply);
    fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("[HEADER_OUT]POST /Tj/ins_detail HTTP/1.1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[DATA_OUT]data=traced\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[HEADER_IN]HTTP/1.1 200 OK"), std::string::npos) << trace;
}

}  // namespace
