#include "server/net/WsSession.hpp"

#include "server/log/Log.hpp"

namespace server {

using namespace netio;

// The slot shares ownership of the counter, so the counter must itself be held by a shared_ptr.
// Check and increment happen under one lock, because slots are released from other threads.
std::unique_ptr<ConnectionCounter::Slot> ConnectionCounter::admit(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (maxTotal_ && total_ >= maxTotal_) return nullptr;
    // A new key starts at 0 and cannot be refused by a nonzero cap, so a refusal leaves no empty
    // entry behind.
    std::size_t& mine = byAddress_[key];
    if (maxPerAddress_ && mine >= maxPerAddress_) return nullptr;
    ++mine;
    ++total_;
    return std::make_unique<Slot>(shared_from_this(), key);
}

void ConnectionCounter::release(const std::string& key) {
    std::lock_guard lock(mutex_);
    --total_;
    auto it = byAddress_.find(key);
    // Entries go at zero, so the map holds only addresses with open sockets.
    if (it != byAddress_.end() && --it->second == 0) byAddress_.erase(it);
}

std::size_t ConnectionCounter::open() const {
    std::lock_guard lock(mutex_);
    return total_;
}

WsSession::WsSession(SessionHost& host, beast::tcp_stream stream, std::size_t home, std::string address,
                     std::string addressKey, std::uint64_t id, ConnectionSlot slot)
    : Peer(id, std::move(address), std::move(addressKey), host.dispatcher().newBudget()),
      host_(host),
      ws_(std::move(stream)),
      home_(home),
      signInTimer_(ws_.get_executor()),
      slot_(std::move(slot)) {}

// Every way out passes finish(); this covers one that did not (a loop torn down with it).
WsSession::~WsSession() { finish("connection released"); }

void WsSession::run(http::request<http::string_body> upgrade) {
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = host_.limits().handshakeTimeout;
    timeouts.idle_timeout = host_.limits().idleTimeout;
    timeouts.keep_alive_pings = true;
    beast::get_lowest_layer(ws_).expires_never();  // the websocket timeouts take over
    ws_.set_option(timeouts);
    // Messages up to this size can be discarded and still answered; beyond it the read itself
    // fails and the session ends.
    ws_.read_message_max(kDiscardLimit);
    ws_.auto_fragment(false);
    started_ = std::chrono::steady_clock::now();
    ws_.async_accept(upgrade, beast::bind_front_handler(&WsSession::onAccept, self()));
}

// Posting makes this callable from any thread. reply() enqueues directly and so belongs on the
// connection's own loop.
void WsSession::deliver(std::string frame) {
    asio::post(ws_.get_executor(),
               [self = self(), frame = std::move(frame)]() mutable { self->enqueue(std::move(frame)); });
}

void WsSession::shutdown() {
    asio::post(ws_.get_executor(), [self = self()] {
        if (self->closed_) return;
        // A close frame would have to wait behind the message being written, perhaps for a peer
        // that does not read.
        if (self->writing_) {
            self->drop("server stopping");
            return;
        }
        // Set first, so that enqueue() and onWrite() start no message after the close frame.
        self->closing_ = true;
        self->ws_.async_close(websocket::close_code::going_away,
                              [self](beast::error_code) { self->drop("server stopping"); });
    });
}

// finish() is called directly because the aborted read's handler will not run. If drop() already
// finished a paused session, the second call does nothing, and the first reason is the one logged.
void WsSession::cutAfterStop() {
    drop("server stopping: the close did not finish in time");
    finish("server stopping");
}

void WsSession::onAccept(beast::error_code ec) {
    if (ec) return finish("handshake failed: " + ec.message());
    watchSignIn();
    read();
}

// A connection may stay without a session for a while (the start panel asks the day and the
// version first), not for ever: idle sockets would otherwise hold descriptors without end.
void WsSession::watchSignIn() {
    const auto limit = host_.limits().signInWithin;
    if (limit.count() <= 0) return;
    // Setting a new expiry cancels an earlier wait, whose handler then returns on its error.
    // Signing out thus starts the full period again.
    signInTimer_.expires_after(limit);
    // The weak pointer keeps the timer from holding a finished session alive. Signing in does not
    // cancel the timer; userId is checked when it fires.
    signInTimer_.async_wait([weak = std::weak_ptr<Peer>(shared_from_this())](beast::error_code ec) {
        auto peer = weak.lock();
        if (ec || !peer) return;
        auto* self = static_cast<WsSession*>(peer.get());
        if (!self->closed_ && self->userId.empty()) self->drop("not signed in in time");
    });
}

void WsSession::readOrPause() {
    if (closed_) return;
    if (!mayRead()) {
        readPaused_ = true;  // resumed once the queue drains (onWrite) and answers come (answeredLater)
        return;
    }
    read();
}

bool WsSession::mayRead() const {
    const ConnectionLimits& limits = host_.limits();
    // With the default of 262144 bytes, 262143 queued still allows a read and 262144 does not.
    return queuedBytes_ < limits.maxQueuedBytes && (limits.maxWaiting == 0 || waiting < limits.maxWaiting);
}

void WsSession::resumeReading() {
    // readPaused_ means no read is pending. Without this check a second read could start beside
    // the first, which the stream does not allow.
    if (readPaused_ && !closed_ && mayRead()) {
        readPaused_ = false;
        read();
    }
}

void WsSession::read() { ws_.async_read_some(buffer_, 4096, beast::bind_front_handler(&WsSession::onRead, self())); }

void WsSession::onRead(beast::error_code ec, std::size_t) {
    if (ec) return finish(ec == websocket::error::closed ? "closed by peer" : ec.message());
    // A frame beyond the limit is read and thrown away, then answered too_large.
    if (!oversized_) {
        // Checked before appending, so frame_ never grows past the limit; a frame of exactly
        // kMaxFrameBytes passes.
        if (frame_.size() + buffer_.size() > protocol::kMaxFrameBytes) {
            oversized_ = true;
            frame_.clear();
            frame_.shrink_to_fit();
        } else {
            frame_.append(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        }
    }
    buffer_.consume(buffer_.size());
    if (ws_.is_message_done()) {
        Dispatcher& dispatch = host_.dispatcher();
        if (oversized_) {
            dispatch.refuse(*this, 0, protocol::ErrorCode::kTooLarge,
                            "frame exceeds " + std::to_string(protocol::kMaxFrameBytes) + " bytes");
        } else if (!ws_.got_text()) {
            dispatch.refuse(*this, 0, protocol::ErrorCode::kBadRequest, "frames must be text");
        } else if (!host_.stopping()) {
            // frame_ is cleared right after this call, so the dispatcher must not keep a reference
            // to it. Once the server is stopping, requests are discarded unanswered.
            dispatch.handle(shared_from_this(), frame_);
        }
        oversized_ = false;
        frame_.clear();
        if (frame_.capacity() > 8192) frame_.shrink_to_fit();
    }
    readOrPause();
}

void WsSession::enqueue(std::string frame) {
    if (closed_) return;
    // With the defaults the ceiling is 1048576 bytes: at 1000000 queued, a frame of 48576 still
    // fits and one byte more drops the connection.
    if (queuedBytes_ + frame.size() > 4 * host_.limits().maxQueuedBytes)
        return drop("fell behind: its replies are not being read");
    queuedBytes_ += frame.size();
    outbox_.push_back(std::move(frame));
    if (!writing_ && !closing_) write();
}

void WsSession::write() {
    writing_ = true;
    ws_.text(true);
    // The buffer points into the front element, which must stay until onWrite(). Appending to a
    // deque leaves references to its elements valid.
    ws_.async_write(asio::buffer(outbox_.front()), beast::bind_front_handler(&WsSession::onWrite, self()));
}

void WsSession::onWrite(beast::error_code ec, std::size_t) {
    writing_ = false;
    if (ec) return drop("write failed: " + ec.message());
    // Bytes are subtracted only once written, so the frame under way counts towards both limits.
    queuedBytes_ -= outbox_.front().size();
    outbox_.pop_front();
    if (!outbox_.empty() && !closing_) write();
    resumeReading();
}

void WsSession::drop(const std::string& reason) {
    // The first reason stays, so the read error that follows does not hide the cause.
    if (closeReason_.empty()) closeReason_ = reason;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).close();
    if (readPaused_) finish(reason);  // no read is pending to notice the close
}

// May run from the destructor, so it must not call self().
void WsSession::finish(const std::string& reason) {
    if (closed_) return;
    closed_ = true;
    if (closeReason_.empty()) closeReason_ = reason;
    signInTimer_.cancel();
    host_.dispatcher().left(*this);
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    logLine("info", {{"what", "connection closed"},
                     {"conn", std::to_string(id)},
                     {"address", address},
                     {"userId", userId},
                     {"requests", std::to_string(requests)},
                     {"ms", std::to_string(ms)},
                     {"reason", closeReason_}});
    host_.closed(this);
}

}  // namespace server
