#pragma once

#include <string>

#include "base/byte_buffer.h"

// A thin client over libcurl's easy interface: each call makes its own handle, performs one
// blocking transfer, collects the response body into the caller's buffer and frees the handle.
// Every call returns the transfer's CURLcode (0 when the transfer completed, whatever the HTTP
// status), or -1 when no handle could be made.
class CHttpClient {
public:
    using ResponseBody = ByteBuffer;

    // The body is sent as given, with libcurl's default form content type: nothing is escaped.
    // Bounded by kPostConnectTimeoutSeconds and kPostTransferTimeoutSeconds, so an unreachable or
    // silent server cannot hold the caller.
    int Post(const std::string& url, const std::string& body, ResponseBody& response);
    int Get(const std::string& url, ResponseBody& response);
    // As Post and Get over TLS: with a CA file the peer is verified against it; with none (null),
    // any certificate and host name is accepted.
    int PostSsl(const std::string& url, const std::string& body, ResponseBody& response, const char* caFile);
    int GetSsl(const std::string& url, ResponseBody& response, const char* caFile);

    // Brings up what a first transfer would otherwise wait for: libcurl's global state, the
    // socket layer and the system's security packages that its TLS support loads. Meant for a
    // thread of its own while the caller does other work; it must have returned before any
    // transfer starts.
    static void Prepare();

    // When on, every transfer prints libcurl's trace records to standard output.
    void SetTraceEnabled(bool enabled) { traceEnabled_ = enabled; }

    static constexpr long kPostConnectTimeoutSeconds = 5;
    static constexpr long kPostTransferTimeoutSeconds = 15;
    static constexpr long kOtherTimeoutSeconds = 3000;

private:
    struct Request;
    int Perform(const Request& request, ResponseBody& response) const;

    bool traceEnabled_ = false;
};
