#pragma once
// One WebSocket connection: reads frames (refusing oversized and binary ones), hands each
// request to dispatch, writes replies and pushes in order, stops reading while the peer does not
// take its replies, closes when asked, when the peer does not read at all, or when it stays
// without a session too long. All of it runs on the event loop the connection was accepted on.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/dispatch/Dispatch.hpp"
#include "server/net/Asio.hpp"

namespace server {

class WsSession;
class WebRoot;

// How many connections there may be, how long one may take and how far it may fall behind.
struct ConnectionLimits {
    std::chrono::milliseconds idleTimeout{30000};  // ping after half of it, close after all of it
    std::chrono::milliseconds handshakeTimeout{10000};
    // A connection whose unsent replies reach this many bytes is not read from until they drain
    // below it; one whose queue reaches four times as much (pushes and answers already under
    // way keep coming) does not read at all and is closed.
    std::size_t maxQueuedBytes = 256 * 1024;
    std::chrono::milliseconds signInWithin{300000};  // open without a session for longer: closed; 0: no limit
    std::size_t maxConnections = 10000;              // open sockets, HTTP and WebSocket alike; 0: no limit
    std::size_t maxConnectionsPerAddress = 256;      // from one IPv4 address or one IPv6 /64; 0: no limit
    // Requests waiting on the service at which a connection is no longer read from; 0: no limit.
    std::size_t maxWaiting = 256;
};

// Counts open sockets in total and per address; a slot is held for a socket's whole life.
class ConnectionCounter : public std::enable_shared_from_this<ConnectionCounter> {
public:
    class Slot {
    public:
        Slot(std::shared_ptr<ConnectionCounter> counter, std::string key)
            : counter_(std::move(counter)), key_(std::move(key)) {}
        ~Slot() { counter_->release(key_); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

    private:
        std::shared_ptr<ConnectionCounter> counter_;
        std::string key_;
    };

    ConnectionCounter(std::size_t total, std::size_t perAddress) : maxTotal_(total), maxPerAddress_(perAddress) {}
    // A slot for one more socket from `key`, or null when a cap is reached.
    std::unique_ptr<Slot> admit(const std::string& key);
    std::size_t open() const;

private:
    void release(const std::string& key);

    const std::size_t maxTotal_;
    const std::size_t maxPerAddress_;
    mutable std::mutex mutex_;
    std::size_t total_ = 0;
    std::unordered_map<std::string, std::size_t> byAddress_;
};
using ConnectionSlot = std::unique_ptr<ConnectionCounter::Slot>;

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
    // The body of `GET /metrics` (Prometheus text format).
    virtual std::string metricsText() = 0;
    // The web player's files, or null when none are served.
    virtual const WebRoot* webRoot() const = 0;
};

class WsSession final : public Peer {
public:
    WsSession(SessionHost& host, boost::beast::tcp_stream stream, std::size_t home, std::string address,
              std::string addressKey, std::uint64_t id, ConnectionSlot slot);
    ~WsSession() override;

    void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

    void reply(std::string frame) override { enqueue(std::move(frame)); }
    void deliver(std::string frame) override;
    void post(Task task) override { host_.runOn(home_, std::move(task)); }
    bool closed() const override { return closed_; }
    void signedOut() override { watchSignIn(); }
    void answeredLater() override { resumeReading(); }

    // Closes with "going away" (a peer busy writing is cut at once).
    void shutdown();
    // With the event loops stopped: a connection that did not finish closing in time. Its
    // handlers never run again, so it is cut here, or the peer would wait on an open socket.
    void cutAfterStop();

private:
    static constexpr std::size_t kDiscardLimit = 16 * 1024 * 1024;  // larger messages close the connection

    std::shared_ptr<WsSession> self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }
    void onAccept(boost::beast::error_code ec);
    void watchSignIn();
    void read();
    // Reads the next frame, or pauses reading while too many bytes wait to be sent or too many
    // requests wait on the service.
    void readOrPause();
    bool mayRead() const;
    void resumeReading();
    void onRead(boost::beast::error_code ec, std::size_t);
    void enqueue(std::string frame);
    void write();
    void onWrite(boost::beast::error_code ec, std::size_t);
    // Closes the socket at once; the pending read then ends the session (or this, when reading
    // is paused).
    void drop(const std::string& reason);
    void finish(const std::string& reason);

    SessionHost& host_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    std::size_t home_;  // index of the event loop this connection lives on
    boost::beast::flat_buffer buffer_;
    std::string frame_;
    bool oversized_ = false;
    std::deque<std::string> outbox_;
    std::size_t queuedBytes_ = 0;
    bool readPaused_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::string closeReason_;
    std::chrono::steady_clock::time_point started_;
    boost::asio::steady_timer signInTimer_;
    ConnectionSlot slot_;
};

}  // namespace server
