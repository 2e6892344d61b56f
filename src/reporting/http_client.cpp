#include "reporting/http_client.h"

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct EasyHandleCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using UniqueEasyHandle = std::unique_ptr<CURL, EasyHandleCleanup>;

// Appends the received bytes to the caller's buffer. Anything short of taking all of them (no
// buffer, no memory, a body past the cap) ends the transfer with a write error rather than
// losing part of the body.
size_t AppendBody(char* data, size_t size, size_t count, void* sink) {
    auto* response = static_cast<HttpClient::ResponseBody*>(sink);
    const size_t bytes = size * count;
    if (bytes == 0) return 0;
    if (response == nullptr || data == nullptr) return 0;
    if (bytes > HttpClient::kMaxResponseBytes - response->size()) return 0;
    return response->Append(data, static_cast<std::uint32_t>(bytes)) == 1 ? bytes : 0;
}

int PrintTrace(CURL*, curl_infotype type, char* text, size_t size, void*) {
    const char* kind = nullptr;
    switch (type) {
        case CURLINFO_TEXT: kind = "TEXT"; break;
        case CURLINFO_HEADER_IN: kind = "HEADER_IN"; break;
        case CURLINFO_HEADER_OUT: kind = "HEADER_OUT"; break;
        case CURLINFO_DATA_IN: kind = "DATA_IN"; break;
        case CURLINFO_DATA_OUT: kind = "DATA_OUT"; break;
        default: return 0;
    }
    // The text is not NUL-terminated: exactly `size` bytes are printed.
    std::printf("[%s]%.*s\n", kind, static_cast<int>(size), text);
    return 0;
}

TransferResult ResultOf(CURLcode code) {
    switch (code) {
        case CURLE_OK: return {};
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT: return {TransferEnd::NoConnection, curl_easy_strerror(code)};
        // The body sink refuses only what would pass the cap (or find no memory).
        case CURLE_WRITE_ERROR: return {TransferEnd::ReplyTooLong, curl_easy_strerror(code)};
        default: return {TransferEnd::Failed, curl_easy_strerror(code)};
    }
}

}  // namespace

void HttpClient::Prepare() { curl_global_init(CURL_GLOBAL_DEFAULT); }

TransferResult HttpClient::Post(const std::string& url, const std::string& body, ResponseBody& response) {
    UniqueEasyHandle handle(curl_easy_init());
    if (!handle) return {TransferEnd::NotStarted, "no transfer handle could be made"};
    CURL* curl = handle.get();
    if (traceEnabled_) {
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, PrintTrace);
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    // The transfer runs on a worker thread: no signals for time-outs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kPostConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kPostTransferTimeoutSeconds);
    return ResultOf(curl_easy_perform(curl));
}
