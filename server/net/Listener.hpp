#pragma once
// The listening socket and the plain HTTP in front of every connection: `GET /healthz`, or the
// upgrade of `/ws` to a WebSocket session. Accepted connections are spread over the event
// loops in turn; each stays on its loop for its whole life.

#include <boost/asio.hpp>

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

private:
    SessionHost& host_;
    std::vector<boost::asio::io_context*> loops_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::size_t nextLoop_ = 0;  // used by the accept handler only (first loop's thread)
};

}  // namespace server
