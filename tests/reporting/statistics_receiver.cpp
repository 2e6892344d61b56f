#include "statistics_receiver.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

struct WinsockSession {
    // One function-local static session covers every receiver in the process. WSACleanup runs when
    // the program exits.
    WinsockSession() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockSession() { WSACleanup(); }
};

// Waits up to 100 ms for the socket to become readable.
bool Readable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait{0, 100 * 1000};
    // The first argument of select is ignored by Winsock. A time-out or an error gives false, and
    // callers simply check stopping_ again.
    return select(0, &set, nullptr, nullptr, &wait) == 1;
}

std::size_t ContentLength(const std::string& head) {
    std::string lower(head);
    // Lowercasing a copy makes the header name match in any case. The copy keeps the same length,
    // so the offset still points into `head`.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\ncontent-length:");
    // 17 is the length of "\r\ncontent-length:". strtoul skips the spaces after the colon. If the
    // header is absent, the body length is taken as 0.
    return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 17, nullptr, 10);
}

// One send call, used for the short fixed answers.
void SendAll(SOCKET socket, const std::string& text) { send(socket, text.data(), static_cast<int>(text.size()), 0); }

// Waits up to 100 ms for the socket to take more bytes.
bool Writable(SOCKET socket) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait{0, 100 * 1000};
    return select(0, nullptr, &set, nullptr, &wait) == 1;
}

// Sends `text` in pieces until all is sent, the peer has gone or `stopping` is set: a client that
// stops reading early must not hold the receiver's thread in a send that never ends.
void SendLong(SOCKET socket, const std::string& text, const std::atomic<bool>& stopping) {
    u_long nonBlocking = 1;
    // In non-blocking mode, send returns WSAEWOULDBLOCK instead of waiting on a full buffer, which
    // keeps stopping_ checked.
    ioctlsocket(socket, FIONBIO, &nonBlocking);
    for (std::size_t sent = 0; sent < text.size() && !stopping;) {
        if (!Writable(socket)) continue;
        // Sends at most 64 KiB (1 << 16) per call.
        const int piece = static_cast<int>(std::min<std::size_t>(text.size() - sent, 1 << 16));
        const int count = send(socket, text.data() + sent, piece, 0);
        // Any other error, or a send of zero bytes, means the peer has gone, so the rest is
        // dropped.
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
        } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
            return;
        }
    }
}

}  // namespace

StatisticsReceiver::StatisticsReceiver(Behaviour behaviour, std::size_t longBodyBytes)
    : behaviour_(behaviour), longBodyBytes_(longBodyBytes) {
    static WinsockSession session;
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, and getsockname reads back which one.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // On any failure, listener_ stays kNoSocket, so listening() reports false and no thread
        // starts.
        closesocket(listener);
        return;
    }
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    // Started last, because Serve reads listener_ as soon as it runs.
    thread_ = std::thread([this] { Serve(); });
}

StatisticsReceiver::~StatisticsReceiver() {
    // Stopping, joining and then closing, in that order, keeps Serve from using a socket that is
    // already closed.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != kNoSocket) closesocket(static_cast<SOCKET>(listener_));
}

std::string StatisticsReceiver::request() const {
    std::lock_guard lock(mutex_);
    return request_;
}

void StatisticsReceiver::Serve() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    while (!stopping_) {
        if (!Readable(listener)) continue;
        const SOCKET connection = accept(listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) continue;
        // Counted before Handle, so CloseAtOnce connections count as well.
        ++connections_;
        // Handled on this thread, so a second connection waits until the first is closed.
        Handle(connection);
        closesocket(connection);
    }
}

void StatisticsReceiver::Handle(std::uintptr_t connection) {
    const SOCKET socket = static_cast<SOCKET>(connection);
    // Returns without reading a byte, and Serve then closes the connection.
    if (behaviour_ == Behaviour::CloseAtOnce) return;
    const std::string received = ReadRequest(connection);
    {
        std::lock_guard lock(mutex_);
        // Only the first non-empty request is kept. Later ones, such as a retry, leave it as it
        // is.
        if (request_.empty()) request_ = received;
    }
    switch (behaviour_) {
        case Behaviour::Answer200:
            SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            break;
        case Behaviour::Answer500:
            SendAll(socket, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: close\r\n\r\nerror");
            break;
        case Behaviour::AnswerLongBody:
            SendLong(socket,
                     "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(longBodyBytes_) +
                         "\r\nConnection: close\r\n\r\n" + std::string(longBodyBytes_, 'x'),
                     stopping_);
            break;
        case Behaviour::NeverAnswer: {
            // Hold the connection, answering nothing, until the client gives up.
            char chunk[512];
            while (!stopping_) {
                // Stops when the peer closes or fails (recv returns zero or less), or when the
                // receiver is destroyed.
                if (Readable(socket) && recv(socket, chunk, sizeof chunk, 0) <= 0) break;
            }
            break;
        }
        case Behaviour::CloseAtOnce:
            break;
    }
}

std::string StatisticsReceiver::ReadRequest(std::uintptr_t connection) {
    const SOCKET socket = static_cast<SOCKET>(connection);
    std::string received;
    char chunk[4096];
    while (!stopping_) {
        const std::size_t headEnd = received.find("\r\n\r\n");
        // Stops once the head and the body it announces are both in. For example, headEnd 100 with
        // Content-Length 32 needs 136 bytes. The check comes before each read, so a complete
        // request never waits for more.
        if (headEnd != std::string::npos && received.size() >= headEnd + 4 + ContentLength(received.substr(0, headEnd)))
            break;
        if (!Readable(socket)) continue;
        const int got = recv(socket, chunk, sizeof chunk, 0);
        // A closed or failed connection ends the read with whatever has arrived.
        if (got <= 0) break;
        received.append(chunk, static_cast<std::size_t>(got));
    }
    return received;
}

ReceivedRequest SplitRequest(const std::string& request) {
    ReceivedRequest parts;
    const std::size_t headEnd = request.find("\r\n\r\n");
    // With no blank line, every part stays empty.
    if (headEnd == std::string::npos) return parts;
    parts.head = request.substr(0, headEnd);
    // A head without a CRLF is a request line on its own.
    parts.requestLine = parts.head.substr(0, parts.head.find("\r\n"));
    parts.body = request.substr(headEnd + 4);
    return parts;
}
