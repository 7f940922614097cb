#pragma once
// The listening socket and the plain HTTP in front of every connection: `GET /healthz`,
// `/metrics`, the web player's files, or the upgrade of `/ws` to a WebSocket session. Accepted connections are spread
// over the event loops in turn; each stays on its loop for its whole life. A connection over the caps (in total, or
// from one address) is closed as soon as it is accepted.

#include <boost/asio.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/core/Result.hpp"
#include "server/net/WsSession.hpp"

namespace server {

class Listener {
public:
    Listener(SessionHost& host, std::vector<boost::asio::io_context*> loops);

    // Binds and listens; the bound port (useful with port 0) or why not.
    Result<std::uint16_t> listen(const std::string& address, std::uint16_t port);
    // Accepts until close(); runs on the first loop.
    void accept();
    void close();
    std::size_t openConnections() const { return counter_->open(); }

private:
    void acceptLater();

    SessionHost& host_;
    std::shared_ptr<ConnectionCounter> counter_;
    std::vector<boost::asio::io_context*> loops_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::size_t nextLoop_ = 0;  // used by the accept handler only (first loop's thread)
    // Accept errors (out of descriptors) back off, doubling up to a second; one log line per
    // second at most, with the count, and one per second for refused connections.
    std::chrono::milliseconds backoff_{0};
    std::chrono::steady_clock::time_point lastAcceptLog_{};
    std::uint64_t acceptErrors_ = 0;
    std::chrono::steady_clock::time_point lastRefusedLog_{};
    std::uint64_t refused_ = 0;
};

// The key the per-address cap counts by: an IPv4 address, or the /64 network of an IPv6 one
// (one host commonly holds a whole /64).
std::string addressKey(const boost::asio::ip::address& address);

}  // namespace server
