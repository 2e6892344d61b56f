#pragma once

#include <cstdint>
#include <string>

#include "base/byte_buffer.h"

// A thin client over libcurl's easy interface: each call makes its own handle, performs one
// blocking transfer, collects the response body into the caller's buffer and frees the handle.
// A response body longer than kMaxResponseBytes stops the transfer, which then fails as
// ReplyTooLong: a service answering without end cannot fill the installer's memory.

// How one transfer ended. Completed means the exchange finished, whatever the HTTP status.
enum class TransferEnd { Completed, NotStarted, NoConnection, ReplyTooLong, Failed };

struct TransferResult {
    TransferEnd end = TransferEnd::Completed;
    // Why it did not complete, in libcurl's words; empty when it completed.
    std::string reason;

    bool completed() const { return end == TransferEnd::Completed; }
};

class HttpClient {
public:
    using ResponseBody = ByteBuffer;

    // The body is sent as given, with libcurl's default form content type: nothing is escaped.
    // Bounded by kPostConnectTimeoutSeconds and kPostTransferTimeoutSeconds, so an unreachable or
    // silent server cannot hold the caller.
    TransferResult Post(const std::string& url, const std::string& body, ResponseBody& response);

    // Brings up what a first transfer would otherwise wait for: libcurl's global state, the
    // socket layer and the system's security packages that its TLS support loads. Meant for a
    // thread of its own while the caller does other work; it must have returned before any
    // transfer starts.
    static void Prepare();

    // When on, every transfer prints libcurl's trace records to standard output.
    void SetTraceEnabled(bool enabled) { traceEnabled_ = enabled; }

    static constexpr long kPostConnectTimeoutSeconds = 5;
    static constexpr long kPostTransferTimeoutSeconds = 15;
    static constexpr std::uint32_t kMaxResponseBytes = 64 * 1024;

private:
    bool traceEnabled_ = false;
};
