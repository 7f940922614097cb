#pragma once
// A small WebSocket client for the server tests: speaks the wire protocol through the protocol
// codec, waits for replies by id and keeps pushed messages for later checks. Every wait has a
// deadline, so a broken server fails the test instead of hanging it: each step runs as an
// asynchronous operation for at most the timeout (a blocking read would wait for ever on a peer
// that keeps its socket open), and at the deadline the connection is cut.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Codec.hpp"

namespace servertest {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

// What a client sends before its WebSocket frames, as a proxy in front would: bytes before the
// handshake (a PROXY header) and headers on it (X-Forwarded-For).
struct Preamble {
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> headers;
};

class TestClient {
public:
    explicit TestClient(std::uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                        const std::string& from = "", Preamble preamble = {})
        : timeout_(timeout), preamble_(std::move(preamble)) {
        connected_ = connect(port, from);
    }
    ~TestClient() { close(); }

    bool connected() const { return connected_; }

    // Sends a request and waits for its reply; pushes that arrive meanwhile are kept.
    std::optional<protocol::Reply> call(protocol::RequestBody body) {
        std::int64_t id = nextId_++;
        pending_[id] = protocol::typeOf(body);
        if (!sendRaw(protocol::encodeRequest(protocol::Request{id, std::move(body)}))) return std::nullopt;
        return waitReply(id);
    }

    std::optional<protocol::Reply> waitReply(std::int64_t id) {
        for (;;) {
            if (auto it = replies_.find(id); it != replies_.end()) {
                protocol::Reply r = std::move(it->second);
                replies_.erase(it);
                return r;
            }
            if (!readOne()) return std::nullopt;
        }
    }

    // The next pushed message (in arrival order), waiting up to the deadline.
    std::optional<protocol::Push> nextPush() {
        while (pushes_.empty())
            if (!readOne()) return std::nullopt;
        protocol::Push p = std::move(pushes_.front());
        pushes_.pop_front();
        return p;
    }
    std::size_t queuedPushes() const { return pushes_.size(); }

    bool sendRaw(const std::string& frame, bool text = true) {
        ws_.text(text);
        return !runOne(timeout_, [&](auto done) { ws_.async_write(net::buffer(frame), done); });
    }

    // Reads one raw frame; nullopt when the connection closed or the deadline passed.
    std::optional<std::string> readRaw() {
        if (!reading_) startRead();
        ioc_.restart();
        const auto deadline = std::chrono::steady_clock::now() + timeout_;
        while (!readDone_ && std::chrono::steady_clock::now() < deadline)
            if (ioc_.run_one_until(deadline) == 0 && ioc_.stopped()) break;
        if (!readDone_) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
            ioc_.restart();
            ioc_.run();
            readDone_ = net::error::timed_out;
        }
        reading_ = false;
        if (*readDone_) {
            lastError_ = *readDone_;
            return std::nullopt;
        }
        std::string frame = beast::buffers_to_string(readBuffer_.data());
        readBuffer_.clear();
        return frame;
    }
    beast::error_code lastError() const { return lastError_; }

    // Replies the test wants to check by id after sending requests without waiting.
    std::int64_t sendOnly(protocol::RequestBody body) {
        std::int64_t id = nextId_++;
        pending_[id] = protocol::typeOf(body);
        sendRaw(protocol::encodeRequest(protocol::Request{id, std::move(body)}));
        return id;
    }

    // As sendOnly, for a peer that keeps reading while it writes: what arrives while the write
    // waits for room is taken (kept for waitReply). A peer that reads nothing until all its
    // writes are out stalls itself once the server, its replies unread, stops reading it.
    std::int64_t sendOnlyReading(protocol::RequestBody body) {
        std::int64_t id = nextId_++;
        pending_[id] = protocol::typeOf(body);
        const std::string frame = protocol::encodeRequest(protocol::Request{id, std::move(body)});
        std::optional<beast::error_code> written;
        ws_.text(true);
        ws_.async_write(net::buffer(frame), [&written](beast::error_code ec, std::size_t) { written = ec; });
        ioc_.restart();
        const auto deadline = std::chrono::steady_clock::now() + timeout_;
        while (!written && std::chrono::steady_clock::now() < deadline) {
            if (!reading_) startRead();
            if (ioc_.run_one_until(deadline) == 0 && ioc_.stopped()) break;
            if (readDone_ && written) break;  // the frame read is taken by the next read
            if (readDone_) {
                auto taken = readRaw();
                if (!taken || !take(*taken)) break;
                ioc_.restart();
            }
        }
        if (!written) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
            ioc_.restart();
            ioc_.run();
        }
        return id;
    }

    void close() {
        if (!connected_) return;
        connected_ = false;
        runOne(std::chrono::seconds(2), [&](auto done) { ws_.async_close(websocket::close_code::normal, done); });
    }
    // Whether the server closed the connection (read until the end, answering pings meanwhile).
    bool closedByServer() {
        while (readRaw()) {
        }
        return lastError_ != net::error::timed_out;
    }
    // Drops the TCP connection without a close handshake, as a crashed client would.
    void abort() {
        connected_ = false;
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

private:
    bool connect(std::uint16_t port, const std::string& from) {
        const tcp::endpoint server(net::ip::make_address("127.0.0.1"), port);
        if (!from.empty()) {
            beast::error_code ec;
            auto& socket = beast::get_lowest_layer(ws_).socket();
            socket.open(tcp::v4(), ec);
            if (!ec) socket.bind(tcp::endpoint(net::ip::make_address(from), 0), ec);
            if (ec) return false;
        }
        if (runOne(timeout_, [&](auto done) { beast::get_lowest_layer(ws_).async_connect(server, done); }))
            return false;
        if (!preamble_.bytes.empty() && runOne(timeout_, [&](auto done) {
                net::async_write(beast::get_lowest_layer(ws_), net::buffer(preamble_.bytes), done);
            }))
            return false;
        ws_.set_option(websocket::stream_base::decorator([headers = preamble_.headers](websocket::request_type& req) {
            for (const auto& [name, value] : headers) req.set(name, value);
        }));
        return !runOne(timeout_, [&](auto done) { ws_.async_handshake("127.0.0.1", "/ws", done); });
    }

    // Runs one asynchronous operation to its end; at the deadline the connection is cut, which
    // ends the operation with an error.
    template <class Start>
    beast::error_code runOne(std::chrono::milliseconds limit, Start&& start) {
        std::optional<beast::error_code> result;
        start([&result](beast::error_code ec, auto&&...) { result = ec; });
        ioc_.restart();
        // One handler at a time: a read left under way (sendOnlyReading) may finish meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!result && std::chrono::steady_clock::now() < deadline)
            if (ioc_.run_one_until(deadline) == 0 && ioc_.stopped()) break;
        if (!result) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
            ioc_.restart();
            ioc_.run();
            return net::error::timed_out;
        }
        return *result;
    }

    void startRead() {
        reading_ = true;
        readDone_.reset();
        readBuffer_.clear();
        ws_.async_read(readBuffer_, [this](beast::error_code ec, std::size_t) { readDone_ = ec; });
    }

    bool readOne() {
        auto frame = readRaw();
        return frame && take(*frame);
    }

    // Keeps a frame read: a reply by its id, a push in arrival order.
    bool take(const std::string& frame) {
        auto decoded =
            protocol::decodeServerFrame(frame, [this](std::int64_t id) -> std::optional<protocol::RequestType> {
                auto it = pending_.find(id);
                if (it == pending_.end()) return std::nullopt;
                return it->second;
            });
        if (!decoded.ok()) {
            // error frames with id 0 decode as replies too; anything else undecodable is a fault
            lastUndecodable_ = frame;
            return false;
        }
        if (auto* r = std::get_if<protocol::Reply>(&decoded.value())) {
            pending_.erase(r->id);
            replies_.emplace(r->id, std::move(*r));
        } else {
            pushes_.push_back(std::get<protocol::Push>(std::move(decoded.value())));
        }
        return true;
    }

    net::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_{ioc_};
    std::chrono::milliseconds timeout_;
    Preamble preamble_;
    bool connected_ = false;
    std::int64_t nextId_ = 1;
    std::map<std::int64_t, protocol::RequestType> pending_;
    std::map<std::int64_t, protocol::Reply> replies_;
    std::deque<protocol::Push> pushes_;
    beast::error_code lastError_;
    std::string lastUndecodable_;
    // The read under way, if any: it may outlive the call that started it (sendOnlyReading).
    bool reading_ = false;
    std::optional<beast::error_code> readDone_;
    beast::flat_buffer readBuffer_;
};

// The error code of a reply, or nullopt when it succeeded.
inline std::optional<protocol::ErrorCode> errorOf(const protocol::Reply& r) {
    if (auto* e = std::get_if<protocol::ErrorReply>(&r.body)) return e->code;
    return std::nullopt;
}

}  // namespace servertest
