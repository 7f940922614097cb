#pragma once
// One WebSocket connection: reads frames (refusing oversized and binary ones), hands each
// request to dispatch, writes replies and pushes in order, closes when asked or when the peer
// falls too far behind. All of it runs on the event loop the connection was accepted on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "server/dispatch/Dispatch.hpp"
#include "server/net/Asio.hpp"

namespace server {

class WsSession;

// How long a connection may take and how far it may fall behind.
struct ConnectionLimits {
    std::chrono::milliseconds idleTimeout{30000};  // ping after half of it, close after all of it
    std::chrono::milliseconds handshakeTimeout{10000};
    std::size_t maxQueuedFrames = 64;  // unsent frames before a connection is dropped
};

// What a connection needs from the server that runs it.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual const ConnectionLimits& limits() const = 0;
    virtual bool stopping() const = 0;
    virtual Dispatcher& dispatcher() = 0;
    // Runs `task` on event loop `home`; work done for one commit is handed over in one piece.
    virtual void runOn(std::size_t home, Task task) = 0;
    // Numbers the WebSocket connections, 1 upwards, for the log.
    virtual std::uint64_t nextConnectionId() = 0;
    virtual void opened(const std::shared_ptr<WsSession>& session) = 0;
    virtual void closed(WsSession* session) = 0;
};

class WsSession final : public Peer {
public:
    WsSession(SessionHost& host, boost::beast::tcp_stream stream, std::size_t home, std::string address,
              std::uint64_t id);

    void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

    void reply(std::string frame) override { enqueue(std::move(frame)); }
    void deliver(std::string frame) override;
    void post(Task task) override { host_.runOn(home_, std::move(task)); }
    bool closed() const override { return closed_; }

    // Closes with "going away" (a peer busy writing is cut at once).
    void shutdown();
    // With the event loops stopped: a connection that did not finish closing in time. Its
    // handlers never run again, so it is cut here, or the peer would wait on an open socket.
    void cutAfterStop();

private:
    static constexpr std::size_t kDiscardLimit = 16 * 1024 * 1024;  // larger messages close the connection

    std::shared_ptr<WsSession> self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }
    void onAccept(boost::beast::error_code ec);
    void read();
    void onRead(boost::beast::error_code ec, std::size_t);
    void enqueue(std::string frame);
    void write();
    void onWrite(boost::beast::error_code ec, std::size_t);
    // Closes the socket at once; the pending read then ends the session.
    void drop(const std::string& reason);
    void finish(const std::string& reason);

    SessionHost& host_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    std::size_t home_;  // index of the event loop this connection lives on
    boost::beast::flat_buffer buffer_;
    std::string frame_;
    bool oversized_ = false;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::string closeReason_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace server
