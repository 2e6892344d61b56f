#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A statistics service on 127.0.0.1, at a port the system picks, behaving as a test needs:
// answering, failing, hanging up, never answering, or answering with a long body.
class StatisticsReceiver {
public:
    enum class Behaviour { Answer200, Answer500, CloseAtOnce, NeverAnswer, AnswerLongBody };

    // `longBodyBytes`: the size of the body AnswerLongBody sends.
    explicit StatisticsReceiver(Behaviour behaviour, std::size_t longBodyBytes = 0);
    ~StatisticsReceiver();
    StatisticsReceiver(const StatisticsReceiver&) = delete;
    StatisticsReceiver& operator=(const StatisticsReceiver&) = delete;

    bool listening() const { return listener_ != kNoSocket; }
    unsigned short port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Tj/ins_detail"; }
    int connections() const { return connections_; }
    // The first request read whole (head and body); empty when none was.
    std::string request() const;

private:
    static constexpr std::uintptr_t kNoSocket = ~std::uintptr_t{0};
    void Serve();
    void Handle(std::uintptr_t connection);
    std::string ReadRequest(std::uintptr_t connection);

    Behaviour behaviour_;
    std::size_t longBodyBytes_;
    std::uintptr_t listener_ = kNoSocket;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::string request_;
    std::thread thread_;
};

// A request's parts.
struct ReceivedRequest {
    std::string requestLine;
    std::string head;
    std::string body;
};
ReceivedRequest SplitRequest(const std::string& request);
