#include "server/Server.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "protocol/Codec.hpp"
#include "server/Database.hpp"
#include "server/Log.hpp"
#include "server/Storage.hpp"

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// [SECTION] Translation between the wire's types and the service's

protocol::ErrorCode toWire(const std::string& code) {
    return protocol::errorCodeFromString(code).value_or(protocol::ErrorCode::kInternal);
}

protocol::Value toWire(const Value& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
    return std::get<std::string>(v);
}

protocol::Values toWire(const Values& values) {
    protocol::Values out;
    for (const NamedValue& v : values) out.emplace(v.name, toWire(v.value));
    return out;
}

protocol::Entry toWire(const EntryView& e) {
    return protocol::Entry{static_cast<std::int64_t>(e.rank), e.userId, e.displayName, toWire(e.values)};
}

std::string encodePush(const Push& p) {
    protocol::Push wire;
    if (p.type == "challengeIssued")
        wire = protocol::ChallengeIssued{p.challengeId, p.who, p.challengerId};
    else if (p.type == "challengeStarted")
        wire = protocol::ChallengeStarted{p.challengeId};
    else if (p.type == "challengeDeclined")
        wire = protocol::ChallengeDeclined{p.challengeId};
    else if (p.type == "challengeWithdrawn")
        wire = protocol::ChallengeWithdrawn{p.challengeId};
    else if (p.type == "challengeWon")
        wire = protocol::ChallengeWon{p.challengeId};
    else if (p.type == "challengeLost")
        wire = protocol::ChallengeLost{p.challengeId, {{"kacY", p.kacY.value_or(0)}, {"kacS", p.kacS.value_or(0)}}};
    else
        wire = protocol::ChallengeDrawn{p.challengeId};
    return protocol::encodePush(wire);
}

class WsSession;

using Task = std::function<void()>;

// Token bucket: `rate` tokens a second, at most `burst` saved up; a request takes one.
class RequestBudget {
public:
    RequestBudget(double rate, double burst, std::int64_t nowMs)
        : rate_(rate), burst_(std::max(1.0, burst)), tokens_(burst_), lastMs_(nowMs) {}

    bool take(std::int64_t nowMs) {
        if (rate_ <= 0) return true;
        if (nowMs > lastMs_) {
            tokens_ = std::min(burst_, tokens_ + static_cast<double>(nowMs - lastMs_) * rate_ / 1000.0);
            lastMs_ = nowMs;
        }
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

private:
    double rate_;
    double burst_;
    double tokens_;
    std::int64_t lastMs_;
};

}  // namespace

// [SECTION] Shared state of the listener and its sessions

struct Server::Impl final : PushSink {
    explicit Impl(ServerConfig c) : config(std::move(c)) {}

    ServerConfig config;
    std::unique_ptr<EngineStorage> storage;
    std::unique_ptr<GameService> service;

    // Sessions by signed-in user (the newest connection of a user wins) and all live ones.
    std::mutex registryMutex;
    std::condition_variable registryChanged;
    std::unordered_map<std::string, std::weak_ptr<WsSession>> byUser;
    std::unordered_map<WsSession*, std::weak_ptr<WsSession>> live;

    std::atomic<std::int64_t> inFlight{0};
    std::atomic<std::uint64_t> requests{0};
    std::atomic<std::uint64_t> nextConnectionId{1};
    std::atomic<bool> stopping{false};
    bool started = false;
    std::uint16_t boundPort = 0;

    // One event loop per I/O thread; a connection lives on one of them for its whole life, so its
    // handlers never run concurrently and need no strand, and a wake-up reaches one thread only.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::size_t nextContext = 0;  // used by the accept handler only (first loop's thread)
    std::unique_ptr<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;

    // Replies made while the storage thread runs the callbacks of one commit are collected per
    // event loop and handed over in one post each, instead of waking a loop per reply.
    std::vector<std::vector<Task>> collected;
    static thread_local Impl* collecting;
    void runOn(std::size_t home, Task task) {
        if (collecting == this)
            collected[home].push_back(std::move(task));
        else
            net::post(*contexts[home], std::move(task));
    }
    void handOver() {
        for (std::size_t i = 0; i < collected.size(); ++i) {
            if (collected[i].empty()) continue;
            net::post(*contexts[i], [tasks = std::move(collected[i])]() mutable {
                for (Task& t : tasks) t();
            });
            collected[i] = {};
        }
    }

    void push(const Push& message) override;
    void accept();
    // A request that waited on the service has its answer; stop() may be waiting for that.
    void finishedOne() {
        inFlight.fetch_sub(1);
        if (stopping) {
            std::lock_guard lock(registryMutex);
            registryChanged.notify_all();
        }
    }
    void bind(const std::string& userId, const std::shared_ptr<WsSession>& session);
    // Returns true when `session` was the user's current connection.
    bool unbind(const std::string& userId, WsSession* session);
    void forget(WsSession* session);
};

thread_local Server::Impl* Server::Impl::collecting = nullptr;

namespace {

// [SECTION] WebSocket session: one per connection, its handlers serialised on a strand.

class WsSession : public std::enable_shared_from_this<WsSession> {
public:
    WsSession(Server::Impl& server, beast::tcp_stream stream, std::size_t home, std::string address, std::uint64_t id)
        : server_(server),
          ws_(std::move(stream)),
          home_(home),
          address_(std::move(address)),
          id_(id),
          budget_(server.config.maxRequestsPerSecond, server.config.requestBurst, rateNow()) {}

    void run(http::request<http::string_body> upgrade) {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = server_.config.handshakeTimeout;
        timeouts.idle_timeout = server_.config.idleTimeout;
        timeouts.keep_alive_pings = true;
        beast::get_lowest_layer(ws_).expires_never();  // the websocket timeouts take over
        ws_.set_option(timeouts);
        ws_.read_message_max(kDiscardLimit);
        ws_.auto_fragment(false);
        started_ = std::chrono::steady_clock::now();
        ws_.async_accept(upgrade, beast::bind_front_handler(&WsSession::onAccept, shared_from_this()));
    }

    // Queues a frame from any thread.
    void send(std::string frame) {
        net::post(ws_.get_executor(),
                  [self = shared_from_this(), frame = std::move(frame)]() mutable { self->enqueue(std::move(frame)); });
    }

    void shutdown() {
        net::post(ws_.get_executor(), [self = shared_from_this()] {
            if (self->closed_) return;
            if (self->writing_) {
                self->drop("server stopping");
                return;
            }
            self->closing_ = true;
            self->ws_.async_close(websocket::close_code::going_away,
                                  [self](beast::error_code) { self->drop("server stopping"); });
        });
    }

    // With the event loops stopped: a connection that did not finish closing in time. Its
    // handlers never run again, so it is cut here, or the peer would wait on an open socket.
    void cutAfterStop() {
        drop("server stopping: the close did not finish in time");
        finish("server stopping");
    }

    const std::string& userId() const { return userId_; }

private:
    static constexpr std::size_t kDiscardLimit = 16 * 1024 * 1024;  // larger messages close the connection

    void onAccept(beast::error_code ec) {
        if (ec) return finish("handshake failed: " + ec.message());
        read();
    }

    void read() {
        ws_.async_read_some(buffer_, 4096, beast::bind_front_handler(&WsSession::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) return finish(ec == websocket::error::closed ? "closed by peer" : ec.message());
        // A frame beyond the limit is read and thrown away, then answered too_large.
        if (!oversized_) {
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
            if (oversized_) {
                replyError(0, protocol::ErrorCode::kTooLarge,
                           "frame exceeds " + std::to_string(protocol::kMaxFrameBytes) + " bytes");
            } else if (!ws_.got_text()) {
                replyError(0, protocol::ErrorCode::kBadRequest, "frames must be text");
            } else if (!server_.stopping) {
                handle(frame_);
            }
            oversized_ = false;
            frame_.clear();
            if (frame_.capacity() > 8192) frame_.shrink_to_fit();
        }
        if (!closed_) read();
    }

    void enqueue(std::string frame) {
        if (closed_) return;
        if (outbox_.size() >= server_.config.maxQueuedFrames) return drop("fell behind: too many unsent frames");
        outbox_.push_back(std::move(frame));
        if (!writing_ && !closing_) write();
    }

    void write() {
        writing_ = true;
        ws_.text(true);
        ws_.async_write(net::buffer(outbox_.front()),
                        beast::bind_front_handler(&WsSession::onWrite, shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) return drop("write failed: " + ec.message());
        outbox_.pop_front();
        if (!outbox_.empty() && !closing_) write();
    }

    // Closes the socket at once; the pending read then ends the session.
    void drop(const std::string& reason) {
        if (closeReason_.empty()) closeReason_ = reason;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
    }

    void finish(const std::string& reason) {
        if (closed_) return;
        closed_ = true;
        if (closeReason_.empty()) closeReason_ = reason;
        if (!userId_.empty() && server_.unbind(userId_, this)) server_.service->userLeft(userId_);
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
        logLine("info", {{"what", "connection closed"},
                         {"conn", std::to_string(id_)},
                         {"address", address_},
                         {"userId", userId_},
                         {"requests", std::to_string(requests_)},
                         {"ms", std::to_string(ms)},
                         {"reason", closeReason_}});
        server_.forget(this);
    }

    std::int64_t rateNow() const { return server_.config.rateClock ? server_.config.rateClock() : steadyClockMs(); }

    // Over its budget the connection stays open and every request is answered; the log gets one
    // line when refusing starts and one when it ends, not one per request.
    void refuseOverBudget(std::int64_t id) {
        if (limited_++ == 0)
            logLine("info", {{"what", "rate limited"}, {"conn", std::to_string(id_)}, {"userId", userId_}});
        enqueue(protocol::encodeError(id, protocol::ErrorCode::kRateLimited, "too many requests; slow down"));
    }

    void replyError(std::int64_t id, protocol::ErrorCode code, const std::string& message) {
        logLine("error", {{"what", "request refused"},
                          {"conn", std::to_string(id_)},
                          {"id", std::to_string(id)},
                          {"code", std::string(protocol::toString(code))},
                          {"message", message}});
        enqueue(protocol::encodeError(id, code, message));
    }

    template <class Body>
    void answer(std::int64_t id, Result<Body> result) {
        server_.requests.fetch_add(1, std::memory_order_relaxed);
        if (!result.ok()) return replyError(id, toWire(result.error().code), result.error().message);
        enqueue(protocol::encodeReply(protocol::Reply{id, std::move(result.value())}));
    }

    void signIn(std::int64_t id, Result<SignedIn> result) {
        server_.runOn(home_, [self = shared_from_this(), id, result = std::move(result)]() mutable {
            self->server_.finishedOne();
            if (result.ok() && !self->closed_) {
                const SignedIn& s = result.value();
                if (!self->userId_.empty() && self->userId_ != s.userId &&
                    self->server_.unbind(self->userId_, self.get()))
                    self->server_.service->userLeft(self->userId_);
                self->userId_ = s.userId;
                self->server_.bind(s.userId, self);
                logLine("info", {{"what", "signed in"}, {"conn", std::to_string(self->id_)}, {"userId", s.userId}});
                self->answer(id, Result<protocol::ReplyBody>(
                                     protocol::SessionReply{s.userId, s.userName, s.displayName, s.session}));
            } else if (!result.ok()) {
                self->answer(id, Result<protocol::ReplyBody>(result.error()));
            }
        });
    }

    void handle(const std::string& frame) {
        ++requests_;
        auto decoded = protocol::decodeRequest(frame);
        if (!budget_.take(rateNow())) return refuseOverBudget(decoded.ok() ? decoded.value().id : decoded.error().id);
        if (limited_ > 0) {
            logLine(
                "info",
                {{"what", "rate limit lifted"}, {"conn", std::to_string(id_)}, {"refused", std::to_string(limited_)}});
            limited_ = 0;
        }
        if (!decoded.ok()) return replyError(decoded.error().id, decoded.error().code, decoded.error().message);
        protocol::Request& req = decoded.value();
        const std::int64_t id = req.id;
        GameService& service = *server_.service;
        using protocol::ReplyBody;

        auto begin = [&] { server_.inFlight.fetch_add(1); };
        auto self = shared_from_this();
        if (auto* r = std::get_if<protocol::Hello>(&req.body)) {
            if (r->version != protocol::kVersion)
                return replyError(id, protocol::ErrorCode::kBadRequest, "unsupported protocol version");
            return answer(id, Result<ReplyBody>(protocol::HelloReply{protocol::kVersion, service.now()}));
        }
        if (auto* r = std::get_if<protocol::Register>(&req.body)) {
            begin();
            return service.registerAccount(std::move(r->userName), std::move(r->displayName), std::move(r->password),
                                           [self, id](Result<SignedIn> s) { self->signIn(id, std::move(s)); });
        }
        if (auto* r = std::get_if<protocol::Authenticate>(&req.body)) {
            begin();
            return service.authenticate(std::move(r->userName), std::move(r->password), address_,
                                        [self, id](Result<SignedIn> s) { self->signIn(id, std::move(s)); });
        }
        if (auto* r = std::get_if<protocol::Resume>(&req.body)) {
            begin();
            return service.resume(std::move(r->session),
                                  [self, id](Result<SignedIn> s) { self->signIn(id, std::move(s)); });
        }
        if (userId_.empty())
            return replyError(id, protocol::ErrorCode::kUnauthenticated,
                              "sign in first (register, authenticate or resume)");

        if (std::holds_alternative<protocol::AccountDetails>(req.body)) {
            auto d = service.accountDetails(userId_);
            if (!d.ok()) return answer(id, Result<ReplyBody>(d.error()));
            return answer(id, Result<ReplyBody>(protocol::AccountDetailsReply{
                                  d.value().userId, d.value().displayName, d.value().currency1, d.value().currency2}));
        }
        if (auto* r = std::get_if<protocol::LogEvent>(&req.body)) {
            Attributes attributes;
            attributes.reserve(r->attributes.size());
            for (auto& [name, value] : r->attributes) {
                if (auto* n = std::get_if<std::int64_t>(&value))
                    attributes.push_back(NamedValue{name, *n});
                else
                    attributes.push_back(NamedValue{name, std::get<std::string>(value)});
            }
            begin();
            // The answer may come from the storage thread: it only hands the result over, the reply
            // is built on this connection's own thread.
            return service.logEvent(userId_, r->eventKey, attributes, [self, id](Result<Values> v) {
                self->server_.runOn(self->home_, [self, id, v = std::move(v)]() mutable {
                    self->server_.finishedOne();
                    if (v.ok())
                        self->answer(id, Result<ReplyBody>(protocol::LogEventReply{toWire(v.value())}));
                    else
                        self->answer(id, Result<ReplyBody>(v.error()));
                });
            });
        }
        if (auto* r = std::get_if<protocol::LeaderboardData>(&req.body)) {
            auto data = service.leaderboardData(r->shortCode, r->entryCount);
            if (!data.ok()) return answer(id, Result<ReplyBody>(data.error()));
            protocol::LeaderboardDataReply reply;
            for (const EntryView& e : data.value()) reply.data.push_back(toWire(e));
            return answer(id, Result<ReplyBody>(std::move(reply)));
        }
        if (auto* r = std::get_if<protocol::LeaderboardEntries>(&req.body)) {
            auto entries = service.leaderboardEntries(userId_, r->shortCodes, r->playerId);
            if (!entries.ok()) return answer(id, Result<ReplyBody>(entries.error()));
            protocol::LeaderboardEntriesReply reply;
            for (const auto& [code, e] : entries.value()) reply.entries.emplace(code, toWire(e));
            return answer(id, Result<ReplyBody>(std::move(reply)));
        }
        if (auto* r = std::get_if<protocol::CreateChallenge>(&req.body)) {
            ChallengeRequest c{r->challengeShortCode,
                               r->accessType,
                               r->usersToChallenge,
                               r->minPlayers,
                               r->maxPlayers,
                               r->endTime,
                               r->autoStartJoinedChallengeOnMaxPlayers};
            auto created = service.createChallenge(userId_, c);
            if (!created.ok()) return answer(id, Result<ReplyBody>(created.error()));
            return answer(id, Result<ReplyBody>(protocol::CreateChallengeReply{created.value()}));
        }
        if (auto* r = std::get_if<protocol::AcceptChallenge>(&req.body)) {
            auto accepted = service.acceptChallenge(userId_, r->challengeInstanceId);
            if (!accepted.ok()) return answer(id, Result<ReplyBody>(accepted.error()));
            return answer(id, Result<ReplyBody>(protocol::AcceptChallengeReply{accepted.value()}));
        }
        if (auto* r = std::get_if<protocol::DeclineChallenge>(&req.body)) {
            auto declined = service.declineChallenge(userId_, r->challengeInstanceId);
            if (!declined.ok()) return answer(id, Result<ReplyBody>(declined.error()));
            return answer(id, Result<ReplyBody>(protocol::DeclineChallengeReply{}));
        }
        replyError(id, protocol::ErrorCode::kBadRequest, "unsupported request");
    }

    Server::Impl& server_;
    websocket::stream<beast::tcp_stream> ws_;
    std::size_t home_;  // index of the event loop this connection lives on
    std::string address_;
    std::uint64_t id_;
    beast::flat_buffer buffer_;
    std::string frame_;
    bool oversized_ = false;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    std::string closeReason_;
    std::string userId_;
    std::uint64_t requests_ = 0;
    RequestBudget budget_;
    std::uint64_t limited_ = 0;  // requests refused since the budget last ran out
    std::chrono::steady_clock::time_point started_;
};

// [SECTION] HTTP connection: health check, or the upgrade to a WebSocket session.

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(Server::Impl& server, tcp::socket socket, std::size_t home)
        : server_(server), stream_(std::move(socket)), home_(home) {
        beast::error_code ec;
        auto ep = stream_.socket().remote_endpoint(ec);
        address_ = ec ? "unknown" : ep.address().to_string();
    }

    void run() { read(); }

private:
    void read() {
        parser_.emplace();
        parser_->header_limit(8192);
        parser_->body_limit(8192);
        stream_.expires_after(server_.config.handshakeTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) return;  // closed, timed out or not HTTP: nothing to answer
        auto req = parser_->release();
        if (websocket::is_upgrade(req)) {
            if (req.target() != "/ws") return respond(req, http::status::not_found, "not found\n");
            auto id = server_.nextConnectionId.fetch_add(1);
            logLine("info", {{"what", "connection opened"}, {"conn", std::to_string(id)}, {"address", address_}});
            auto session = std::make_shared<WsSession>(server_, std::move(stream_), home_, address_, id);
            {
                std::lock_guard lock(server_.registryMutex);
                server_.live.emplace(session.get(), session);
            }
            session->run(std::move(req));
            return;
        }
        if (req.method() == http::verb::get && req.target() == "/healthz") return respond(req, http::status::ok, "ok");
        respond(req, http::status::not_found, "not found\n");
    }

    void respond(const http::request<http::string_body>& req, http::status status, std::string body) {
        auto res = std::make_shared<http::response<http::string_body>>(status, req.version());
        res->set(http::field::content_type, "text/plain");
        res->keep_alive(req.keep_alive());
        res->body() = std::move(body);
        res->prepare_payload();
        http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            if (ec || !res->keep_alive()) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->read();
        });
    }

    Server::Impl& server_;
    beast::tcp_stream stream_;
    std::size_t home_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string address_;
};

}  // namespace

// [SECTION] Registry and listener

void Server::Impl::push(const Push& message) {
    std::shared_ptr<WsSession> session;
    {
        std::lock_guard lock(registryMutex);
        auto it = byUser.find(message.toUserId);
        if (it != byUser.end()) session = it->second.lock();
    }
    if (session) session->send(encodePush(message));
}

void Server::Impl::bind(const std::string& userId, const std::shared_ptr<WsSession>& session) {
    std::lock_guard lock(registryMutex);
    byUser[userId] = session;
}

bool Server::Impl::unbind(const std::string& userId, WsSession* session) {
    std::lock_guard lock(registryMutex);
    auto it = byUser.find(userId);
    if (it == byUser.end()) return false;
    auto current = it->second.lock();
    if (current && current.get() != session) return false;  // the user is connected elsewhere
    byUser.erase(it);
    return true;
}

void Server::Impl::forget(WsSession* session) {
    {
        std::lock_guard lock(registryMutex);
        live.erase(session);
    }
    registryChanged.notify_all();
}

void Server::Impl::accept() {
    std::size_t home = nextContext++ % contexts.size();
    acceptor->async_accept(contexts[home]->get_executor(), [this, home](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == net::error::operation_aborted || stopping) return;
            logLine("error", {{"what", "accept failed"}, {"error", ec.message()}});
            if (ec == net::error::no_descriptors) {
                // out of file descriptors: back off briefly instead of spinning
                auto timer = std::make_shared<net::steady_timer>(*contexts.front(), std::chrono::milliseconds(50));
                timer->async_wait([this, timer](beast::error_code) {
                    if (!stopping) accept();
                });
                return;
            }
        } else {
            // Replies and pushes are small frames that must leave at once, not wait for the
            // peer's delayed acknowledgement of the previous one.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpSession>(*this, std::move(socket), home)->run();
        }
        accept();
    });
}

// [SECTION] Server

std::int64_t steadyClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

Server::~Server() { stop(); }

Result<std::uint16_t> Server::start(const std::string& address, std::uint16_t port) {
    Impl& s = *impl_;
    if (s.started) return makeError("internal", "server already started");
    std::string error;
    s.storage = openDatabase(s.config.dbPath, s.config.service.clock(), error);
    if (!s.storage) return makeError("internal", error);
    s.service = std::make_unique<GameService>(*s.storage, s.config.service);
    if (!s.service->load(error)) {
        s.service.reset();
        s.storage.reset();
        return makeError("internal", error);
    }
    s.service->setPushSink(&s);
    s.collected.assign(static_cast<std::size_t>(std::max(1, s.config.threads)), {});
    s.storage->setCallbackScope([&s] { Impl::collecting = &s; },
                                [&s] {
                                    Impl::collecting = nullptr;
                                    s.handOver();
                                });

    beast::error_code ec;
    auto ip = net::ip::make_address(address, ec);
    if (ec) {
        s.service.reset();
        s.storage.reset();
        return makeError("bad_request", "bad listen address " + address);
    }
    s.acceptor.reset();
    s.contexts.clear();
    for (int i = 0; i < std::max(1, s.config.threads); ++i) s.contexts.push_back(std::make_unique<net::io_context>(1));
    s.acceptor = std::make_unique<tcp::acceptor>(*s.contexts.front());
    tcp::endpoint endpoint{ip, port};
    s.acceptor->open(endpoint.protocol(), ec);
    if (!ec) s.acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(endpoint, ec);
    if (!ec) s.acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        std::string why = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
        s.acceptor.reset();
        s.service.reset();
        s.storage.reset();
        return makeError("internal", why);
    }
    s.boundPort = s.acceptor->local_endpoint().port();
    s.started = true;
    s.work.clear();
    for (auto& context : s.contexts) s.work.push_back(net::make_work_guard(*context));
    s.accept();
    for (auto& context : s.contexts) s.threads.emplace_back([c = context.get()] { c->run(); });
    logLine("info", {{"what", "listening"},
                     {"address", address},
                     {"port", std::to_string(s.boundPort)},
                     {"db", printableDbAddress(s.config.dbPath)}});
    return s.boundPort;
}

namespace {

// The connections still registered, held so that none goes while the caller works on them.
std::vector<std::shared_ptr<WsSession>> liveSessions(Server::Impl& s) {
    std::vector<std::shared_ptr<WsSession>> sessions;
    std::lock_guard lock(s.registryMutex);
    for (auto& [ptr, weak] : s.live)
        if (auto session = weak.lock()) sessions.push_back(std::move(session));
    return sessions;
}

}  // namespace

void Server::stop() {
    Impl& s = *impl_;
    if (!s.started) return;
    s.started = false;
    s.stopping = true;
    net::post(*s.contexts.front(), [&s] {
        beast::error_code ignored;
        s.acceptor->close(ignored);
    });
    // Answer what is in flight (a reply waits for its durable commit), then close connections.
    {
        std::unique_lock lock(s.registryMutex);
        s.registryChanged.wait_for(lock, s.config.drainTimeout, [&s] { return s.inFlight.load() <= 0; });
    }
    for (auto& session : liveSessions(s)) session->shutdown();
    {
        std::unique_lock lock(s.registryMutex);
        s.registryChanged.wait_for(lock, std::chrono::seconds(2), [&s] { return s.live.empty(); });
    }
    s.work.clear();
    for (auto& context : s.contexts) context->stop();
    for (auto& t : s.threads) t.join();
    s.threads.clear();
    for (auto& session : liveSessions(s)) session->cutAfterStop();
    s.service->stop();
    s.storage->close();
    // What the stopped loops still hold (a connection still in its HTTP upgrade, replies posted
    // after the stop) goes with them, closing its sockets; nothing posts to them any more.
    s.acceptor.reset();
    s.contexts.clear();
    StorageStats written = s.storage->stats();
    logLine("info", {{"what", "stopped"},
                     {"requests", std::to_string(s.requests.load())},
                     {"writes", std::to_string(written.writes)},
                     {"commits", std::to_string(written.commits)}});
}

std::uint16_t Server::port() const { return impl_->boundPort; }

ServerStats Server::stats() const {
    std::lock_guard lock(impl_->registryMutex);
    return ServerStats{impl_->live.size(), impl_->requests.load()};
}

}  // namespace server
