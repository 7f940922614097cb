/*
 * Runs all socket work on one I/O thread that the constructor starts and the destructor joins.
 * Calls from the test thread that act on connections are posted to that thread, so the session
 * list needs no lock; the recorded requests are shared under a mutex and the counters are atomic.
 * Each connection loops through read, decode, record, script and write until a read fails. A
 * posted call returns before it has taken effect, so a test must wait for the result it expects.
 */
#pragma once
// A minimal WebSocket server for transport tests: accepts on 127.0.0.1 (ephemeral port),
// decodes each request with the protocol codec, records it and answers it by a script. It can
// push frames, ping, and drop every connection, as a real server or a bad network would.

#include "protocol/Codec.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace backend::testing {

class WebSocketPeer {
public:
    // The reply frame for a request, or nullopt to leave it unanswered.
    using Script = std::function<std::optional<std::string>(const protocol::Request&)>;

    // Listens before returning, so port() is valid and a client can connect at once. The first
    // accept is queued before the thread starts to run the context.
    explicit WebSocketPeer(Script script) : script_(std::move(script)) {
        namespace asio = boost::asio;
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }

    ~WebSocketPeer() {
        boost::asio::post(io_, [this] {
            boost::beast::error_code ignored;
            acceptor_.close(ignored);
            closeAll();
        });
        // Stopping makes run() return even with reads still pending, and the join ensures that no
        // handler uses this object while its members are destroyed.
        work_.reset();
        io_.stop();
        thread_.join();
    }

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

    // Returns a copy, so the caller can index it while the I/O thread goes on adding requests.
    std::vector<protocol::Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    int accepted() const { return accepted_; }
    int pongs() const { return pongs_; }

    // Reaches the sessions listed when the posted handler runs; a client still in its handshake
    // misses the frame.
    void sendToAll(std::string frame) {
        boost::asio::post(io_, [this, frame = std::move(frame)] {
            for (auto& s : sessions_) s->write(frame);
        });
    }
    void pingAll() {
        boost::asio::post(io_, [this] {
            // The handler does nothing but hold the session, which keeps the stream alive until
            // the ping has finished.
            for (auto& s : sessions_) s->ws.async_ping({}, [keep = s](boost::beast::error_code) {});
        });
    }
    // Closes every socket without a close handshake, like a dropped network.
    void dropAll() {
        boost::asio::post(io_, [this] { closeAll(); });
    }

private:
    // Kept alive by the session list and by its own pending handlers, so it may leave the list
    // while an operation is still ending.
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(boost::asio::ip::tcp::socket socket) : ws(std::move(socket)) {}
        boost::beast::websocket::stream<boost::beast::tcp_stream> ws;
        boost::beast::flat_buffer buffer;
        std::deque<std::shared_ptr<const std::string>> out;
        bool writing = false;

        // Beast allows one async_write at a time on a stream, so frames queue up here. With two
        // calls in a row, the first starts sending, the second only joins the queue, and the first
        // one's completion sends it.
        void write(std::string frame) {
            out.push_back(std::make_shared<const std::string>(std::move(frame)));
            if (!writing) next();
        }
        void next() {
            if (out.empty()) {
                writing = false;
                return;
            }
            writing = true;
            auto frame = out.front();
            ws.text(true);
            ws.async_write(boost::asio::buffer(*frame),
                           [self = shared_from_this(), frame](boost::beast::error_code ec, std::size_t) {
                               // Leaves writing set, so later frames are queued but no new write
                               // starts on the failed stream.
                               if (ec) return;
                               self->out.pop_front();
                               self->next();
                           });
        }
    };

    void accept() {
        acceptor_.async_accept([this](boost::beast::error_code ec, boost::asio::ip::tcp::socket socket) {
            if (ec) return;
            auto s = std::make_shared<Session>(std::move(socket));
            // Beast calls this while a read is in progress. It must not capture s: the session
            // would then own itself and never be freed.
            s->ws.control_callback([this](boost::beast::websocket::frame_type kind, boost::beast::string_view) {
                if (kind == boost::beast::websocket::frame_type::pong) ++pongs_;
            });
            s->ws.async_accept([this, s](boost::beast::error_code ec2) {
                if (ec2) return;
                sessions_.push_back(s);
                ++accepted_;  // after the session is listed: a ping or push posted from now reaches it
                read(s);
            });
            // Takes the next client without waiting for this one's handshake, which is how a
            // reconnect gets in.
            accept();
        });
    }

    void read(const std::shared_ptr<Session>& s) {
        s->ws.async_read(s->buffer, [this, s](boost::beast::error_code ec, std::size_t) {
            if (ec) {
                // Finds nothing if closeAll has already emptied the list, which is harmless.
                std::erase(sessions_, s);
                return;
            }
            const std::string frame = boost::beast::buffers_to_string(s->buffer.data());
            // Without this, the next read would append its message to the one just handled.
            s->buffer.consume(s->buffer.size());
            protocol::Result<protocol::Request> request = protocol::decodeRequest(frame);
            if (!request.ok()) {
                // A request that cannot be decoded is answered but not recorded, so it does not
                // count in requestCount().
                s->write(protocol::encodeError(request.error().id, request.error().code, request.error().message));
            } else {
                {
                    std::lock_guard lock(mutex_);
                    // Recorded before it is answered, so a test that has seen the reply will find
                    // the request.
                    requests_.push_back(request.value());
                }
                if (std::optional<std::string> reply = script_(request.value())) s->write(std::move(*reply));
            }
            read(s);
        });
    }

    void closeAll() {
        // Closing makes pending reads fail, but their handlers run later from the context, so none
        // erases from the list during this loop.
        for (auto& s : sessions_) {
            boost::beast::error_code ignored;
            boost::beast::get_lowest_layer(s->ws).socket().shutdown(boost::asio::socket_base::shutdown_both, ignored);
            boost::beast::get_lowest_layer(s->ws).socket().close(ignored);
        }
        sessions_.clear();
    }

    Script script_;
    boost::asio::io_context io_;
    // Keeps run() going even when no operation is pending.
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_{
        boost::asio::make_work_guard(io_)};
    boost::asio::ip::tcp::acceptor acceptor_{io_};
    std::vector<std::shared_ptr<Session>> sessions_;  // I/O thread only
    // Guards requests_ only.
    mutable std::mutex mutex_;
    std::vector<protocol::Request> requests_;
    std::atomic<int> accepted_{0};
    std::atomic<int> pongs_{0};
    std::thread thread_;
};

}  // namespace backend::testing
