/*
 * Exercises HttpClient::Post against a local StatisticsReceiver whose Behaviour picks the answer:
 * a normal reply, an error status, a dropped connection or an overlong body. Each test checks the
 * TransferEnd, the reply bytes collected and, where useful, the request as the receiver saw it
 * after SplitRequest. The last test checks that tracing prints nothing until
 * SetTraceEnabled(true).
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "reporting/http_client.h"
#include "statistics_receiver.h"

namespace {

std::string Text(const HttpClient::ResponseBody& body) {
    // An empty body becomes an empty string without reading data().
    return body.size() == 0 ? std::string() : std::string(reinterpret_cast<const char*>(body.data()), body.size());
}

using Behaviour = StatisticsReceiver::Behaviour;

TEST(HttpClient, PostSendsTheBodyUnchangedAndCollectsTheAnswer) {
    StatisticsReceiver receiver(Behaviour::Answer200);
    ASSERT_TRUE(receiver.listening());
    HttpClient client;
    HttpClient::ResponseBody reply;
    EXPECT_EQ(client.Post(receiver.url(), "data=a+b/c==", reply).end, TransferEnd::Completed);
    EXPECT_EQ(Text(reply), "ok");
    const ReceivedRequest request = SplitRequest(receiver.request());
    EXPECT_EQ(request.requestLine, "POST /Tj/ins_detail HTTP/1.1");
    // The body arrives byte for byte, with '+', '/' and '=' not re-encoded.
    EXPECT_EQ(request.body, "data=a+b/c==");
}

// The status is not looked at: a completed transfer is a success whatever the service answered.
TEST(HttpClient, AnErrorStatusStillCompletesTheTransfer) {
    StatisticsReceiver receiver(Behaviour::Answer500);
    ASSERT_TRUE(receiver.listening());
    HttpClient::ResponseBody reply;
    EXPECT_EQ(HttpClient().Post(receiver.url(), "data=x", reply).end, TransferEnd::Completed);
    EXPECT_EQ(Text(reply), "error");
}

TEST(HttpClient, FailuresComeBackAsTheTransferResult) {
    HttpClient::ResponseBody reply;
    std::string closedUrl;
    {
        // The scope destroys the receiver, so nobody listens on its port for the second post.
        StatisticsReceiver receiver(Behaviour::CloseAtOnce);
        ASSERT_TRUE(receiver.listening());
        closedUrl = receiver.url();
        // A server that closes at once must not count as Completed. Which failure end it gives is
        // not fixed here.
        EXPECT_NE(HttpClient().Post(closedUrl, "data=x", reply).end, TransferEnd::Completed);
    }
    // The same port once nobody listens there.
    const TransferResult refused = HttpClient().Post(closedUrl, "data=x", reply);
    EXPECT_EQ(refused.end, TransferEnd::NoConnection);
    EXPECT_FALSE(refused.reason.empty());
    // reply is shared by both failed posts and is empty after them.
    EXPECT_EQ(reply.size(), 0u);
}

// The reply is capped: a body up to the cap is taken whole; a longer one (a service answering
// without end) stops the transfer as failed, and what was kept never passes the cap.
TEST(HttpClient, AReplyBodyPastTheCapFailsTheTransfer) {
    constexpr std::size_t kCap = HttpClient::kMaxResponseBytes;
    const struct {
        std::size_t bodyBytes;
        TransferEnd expected;
    } cases[] = {{kCap, TransferEnd::Completed}, {kCap + 1, TransferEnd::ReplyTooLong}, {64 * kCap, TransferEnd::ReplyTooLong}};
    for (const auto& [bodyBytes, expected] : cases) {
        StatisticsReceiver receiver(Behaviour::AnswerLongBody, bodyBytes);
        ASSERT_TRUE(receiver.listening());
        HttpClient::ResponseBody reply;
        EXPECT_EQ(HttpClient().Post(receiver.url(), "data=x", reply).end, expected) << bodyBytes;
        // This bound holds even when the transfer fails.
        EXPECT_LE(reply.size(), kCap) << bodyBytes;
        if (expected == TransferEnd::Completed) EXPECT_EQ(reply.size(), bodyBytes);
    }
}

TEST(HttpClient, TracePrintsTheTransferOnlyWhenOn) {
    StatisticsReceiver receiver(Behaviour::Answer200);
    const std::string url = receiver.url();
    HttpClient client;
    HttpClient::ResponseBody reply;
    testing::internal::CaptureStdout();
    client.Post(url, "data=quiet", reply);
    // stdout is flushed before the capture ends, so buffered trace text is neither lost nor
    // counted in the next capture.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    client.SetTraceEnabled(true);
    testing::internal::CaptureStdout();
    client.Post(url, "data=traced", reply);
    fflush(stdout);
    const std::string trace = testing::internal::GetCapturedStdout();
    // Outgoing headers, outgoing data and incoming headers each carry a bracketed tag, and each
    // check searches anywhere in the capture.
    EXPECT_NE(trace.find("[HEADER_OUT]POST /Tj/ins_detail HTTP/1.1"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[DATA_OUT]data=traced\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("[HEADER_IN]HTTP/1.1 200 OK"), std::string::npos) << trace;
}

}  // namespace
