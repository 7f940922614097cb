#include "platform/backend/WebSocketClient.hpp"

#include "protocol/Codec.hpp"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <thread>
#include <unordered_map>
#include <variant>

namespace backend {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
namespace ssl = asio::ssl;
using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// One connection attempt: its stream and read buffer live as long as a handler still uses them.
struct Connection {
    explicit Connection(asio::io_context& io) : ws(std::in_place_type<PlainWs>, io) {}
    Connection(asio::io_context& io, ssl::context& tls) : ws(std::in_place_type<TlsWs>, io, tls) {}
    std::variant<PlainWs, TlsWs> ws;
    beast::flat_buffer buffer;

    // Calls `f` with the WebSocket stream, whichever it is.
    template <class F>
    decltype(auto) with(F&& f) {
        return std::visit(std::forward<F>(f), ws);
    }
    beast::tcp_stream& tcp() {
        return std::visit([](auto& s) -> beast::tcp_stream& { return beast::get_lowest_layer(s); }, ws);
    }
};
using ConnectionPtr = std::shared_ptr<Connection>;

namespace {
// Asio's timers take the clock's own duration, to which a floating-point count of seconds does not
// convert implicitly; 0.25 becomes 250 ms.
std::chrono::steady_clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
constexpr std::size_t kReadLimit = 1 << 20;  // larger frames are read, then refused by the codec
}  // namespace

std::optional<WebSocketSettings> WebSocketSettings::fromUrl(std::string_view url) {
    WebSocketSettings s;
    if (url.starts_with("wss://")) {
        s.tls = true;
        url.remove_prefix(6);
    } else if (url.starts_with("ws://")) {
        url.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    const std::size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    // The port's colon is the last one outside an IPv6 address's brackets.
    const std::size_t bracket = authority.rfind(']');
    std::size_t colon = authority.rfind(':');
    if (bracket != std::string_view::npos && colon != std::string_view::npos && colon < bracket)
        colon = std::string_view::npos;
    unsigned port = s.tls ? 443 : 80;
    if (colon != std::string_view::npos) {
        const std::string_view portText = authority.substr(colon + 1);
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc{} || end != portText.data() + portText.size() || port == 0 || port > 65535)
            return std::nullopt;
    }
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return std::nullopt;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    s.host = std::string(host);
    s.port = static_cast<std::uint16_t>(port);
    if (slash != std::string_view::npos) s.path = std::string(url.substr(slash));
    return s;
}

// Everything below runs on the I/O thread, except the public entry points that post to it.
struct WebSocketClient::Impl : std::enable_shared_from_this<Impl> {
    // kConnecting lasts from name resolution to the end of the handshake. In kResuming the
    // connection is open but requests are still held back. kIdle means no attempt is running, and
    // kStopped is final.
    enum class State { kIdle, kConnecting, kResuming, kReady, kStopped };

    // A request not yet given a wire id. It is kept unencoded because the id, which is part of the
    // frame, is assigned only in transmit().
    struct Waiting {
        RequestId clientId;
        RequestKind kind;
        protocol::RequestBody body;
    };
    struct InFlight {
        RequestId clientId;  // 0: the transport's own resume
        RequestKind kind;
    };

    // backoff reads settings, not the moved-from parameter; this works because settings is
    // declared first and so is initialised first.
    explicit Impl(WebSocketSettings s) : settings(std::move(s)), backoff(settings.reconnectInitialSeconds) {}

    WebSocketSettings settings;
    asio::io_context io;
    // wss://: the authorities the server's certificate must chain to; null when that store could
    // not be read (each attempt then fails with the reason) or for ws://.
    std::unique_ptr<ssl::context> tls;
    std::string tlsProblem;
    // Keeps io.run() from returning while nothing is pending; shutdown() releases it so that the
    // thread can end.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::resolver resolver{io};
    asio::steady_timer retryTimer{io};
    ConnectionPtr conn;  // the current attempt; handlers of an older one see it replaced
    // The front frame is the one being written and stays queued until its write completes.
    std::deque<std::shared_ptr<const std::string>> writes;
    bool writing = false;
    std::deque<Waiting> waiting;
    std::unordered_map<std::int64_t, InFlight> inFlight;  // by wire id
    // Incremented before use, so the first id is 1 and 0 never names a request. It is not reset on
    // reconnect, so ids are not reused between connections.
    std::int64_t nextWireId = 0;
    // Outlives a connection: the latest session a reply brought, used by opened() to resume.
    std::optional<std::string> session;
    std::int64_t resumeWireId = 0;
    State state = State::kIdle;
    double backoff;
    std::shared_ptr<Inbox> inbox;
    std::thread thread;
    // Atomic because connected() may read it from a thread other than the I/O thread.
    std::atomic<bool> isConnected{false};
    bool reportedUnreachable = false;
    std::atomic<std::uint64_t> handshakes{0};

    // Goes through the inbox like a reply, so that the line is written on the main thread.
    void log(std::string line) {
        if (inbox) inbox->post(TransportLog{std::move(line)});
    }

    // ---- connecting ----

    void setUpTls() {
        if (!settings.tls || tls) return;
        auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
        beast::error_code ec;
        if (settings.caFile.empty())
            context->set_default_verify_paths(ec);
        else
            context->load_verify_file(settings.caFile, ec);
        if (ec) {
            tlsProblem = (settings.caFile.empty() ? std::string("the system's certificate store")
                                                  : "CA file " + settings.caFile) +
                         ": " + ec.message();
            return;
        }
        context->set_verify_mode(ssl::verify_peer);
        SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
        tls = std::move(context);
    }

    void connect() {
        if (state == State::kStopped) return;
        state = State::kConnecting;
        setUpTls();
        if (settings.tls && !tls) {
            auto c = std::make_shared<Connection>(io);
            conn = c;
            return lost(c, "TLS set-up (" + tlsProblem + ")", asio::error::no_permission);
        }
        auto c = settings.tls ? std::make_shared<Connection>(io, *tls) : std::make_shared<Connection>(io);
        conn = c;
        resolver.async_resolve(settings.host, std::to_string(settings.port),
                               [self = shared_from_this(), c](beast::error_code ec, tcp::resolver::results_type r) {
                                   if (c != self->conn) return;
                                   if (ec) return self->lost(c, "resolve", ec);
                                   c->tcp().expires_after(toDuration(self->settings.connectTimeoutSeconds));
                                   c->tcp().async_connect(r, [self, c](beast::error_code ec2, const tcp::endpoint&) {
                                       if (c != self->conn) return;
                                       if (ec2) return self->lost(c, "connect", ec2);
                                       if (auto* secure = std::get_if<TlsWs>(&c->ws)) return self->secure(c, *secure);
                                       self->handshake(c);
                                   });
                               });
    }

    // The TLS handshake: the certificate must chain to a trusted authority and name the host.
    void secure(const ConnectionPtr& c, TlsWs& ws) {
        auto& layer = ws.next_layer();
        const std::string& host = settings.host;
        beast::error_code ec;
        const bool isAddress = (asio::ip::make_address(host, ec), !ec);
        if (!isAddress) SSL_set_tlsext_host_name(layer.native_handle(), host.c_str());  // SNI
        layer.set_verify_callback(ssl::host_name_verification(host));
        layer.async_handshake(ssl::stream_base::client, [self = shared_from_this(), c](beast::error_code e) {
            if (c != self->conn) return;
            if (e) return self->lost(c, "TLS handshake", e);
            self->handshake(c);
        });
    }

    void handshake(const ConnectionPtr& c) {
        c->with([&](auto& ws) { handshakeOn(c, ws); });
    }

    template <class Ws>
    void handshakeOn(const ConnectionPtr& c, Ws& ws) {
        Ws* stream = &ws;
        beast::get_lowest_layer(*stream).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = toDuration(settings.connectTimeoutSeconds);
        timeout.idle_timeout = toDuration(settings.idleTimeoutSeconds);
        timeout.keep_alive_pings = true;
        stream->set_option(timeout);
        stream->set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "tebrun"); }));
        stream->read_message_max(kReadLimit);
        stream->text(true);
        stream->async_handshake(settings.host + ":" + std::to_string(settings.port), settings.path,
                                [self = shared_from_this(), c](beast::error_code ec) {
                                    if (c != self->conn) return;
                                    if (ec) return self->lost(c, "handshake", ec);
                                    self->opened(c);
                                });
    }

    void opened(const ConnectionPtr& c) {
        // The next outage starts again from the shortest delay.
        backoff = settings.reconnectInitialSeconds;
        isConnected = true;
        reportedUnreachable = false;
        ++handshakes;
        read(c);
        if (session) {
            state = State::kResuming;
            resumeWireId = ++nextWireId;
            // The client id 0 keeps this entry out of the inbox: lost() skips it and received()
            // handles its answer itself.
            inFlight.emplace(resumeWireId, InFlight{0, RequestKind::kResume});
            // Requests stay in waiting until resumed() calls ready(), so they reach the server
            // after the resume.
            write(protocol::encodeRequest({resumeWireId, protocol::Resume{*session}}));
        } else {
            ready();
        }
    }

    void ready() {
        state = State::kReady;
        while (!waiting.empty()) {
            Waiting w = std::move(waiting.front());
            waiting.pop_front();
            transmit(w.clientId, w.kind, std::move(w.body));
        }
    }

    // The connection is gone (or never came): fail what was in flight, try again later.
    void lost(const ConnectionPtr& c, std::string_view during, beast::error_code ec) {
        if (c != conn || state == State::kStopped) return;
        conn.reset();
        if (isConnected.exchange(false)) {
            log("connection lost during " + std::string(during) + ": " + ec.message());
        } else {
            if (!reportedUnreachable) {  // once per outage, not once per attempt
                log("cannot reach the server (" + std::string(during) + "): " + ec.message());
                reportedUnreachable = true;
            }
            // The attempt they waited for failed: they fail now instead of at their time-out,
            // so the game can say at once that the server cannot be reached.
            for (const Waiting& w : waiting)
                inbox->post(RequestFailed{w.clientId, std::string(kErrorDisconnected), "cannot reach the server"});
            waiting.clear();
        }
        beast::error_code ignored;
        c->tcp().socket().close(ignored);
        for (const auto& [wireId, f] : inFlight)
            if (f.clientId != 0)
                inbox->post(
                    RequestFailed{f.clientId, std::string(kErrorDisconnected), "connection lost before the reply"});
        inFlight.clear();
        writes.clear();
        writing = false;
        state = State::kIdle;
        retryTimer.expires_after(toDuration(backoff));
        backoff = std::min(backoff * 2, settings.reconnectMaxSeconds);
        retryTimer.async_wait([self = shared_from_this()](beast::error_code e) {
            if (!e) self->connect();
        });
    }

    // ---- reading ----

    void read(const ConnectionPtr& c) {
        c->with([&](auto& ws) { readOn(c, ws); });
    }

    template <class Ws>
    void readOn(const ConnectionPtr& c, Ws& ws) {
        ws.async_read(c->buffer, [self = shared_from_this(), c](beast::error_code ec, std::size_t) {
            if (c != self->conn) return;
            if (ec) return self->lost(c, "read", ec);
            const std::string frame = beast::buffers_to_string(c->buffer.data());
            c->buffer.consume(c->buffer.size());
            self->received(frame);
            if (c == self->conn) self->read(c);
        });
    }

    void received(std::string_view frame) {
        // The decoder asks for the kind of the request behind a reply's id; inFlight knows it for
        // requests still awaiting an answer.
        protocol::Result<protocol::ServerFrame> decoded =
            protocol::decodeServerFrame(frame, [this](std::int64_t id) -> std::optional<protocol::RequestType> {
                auto it = inFlight.find(id);
                if (it == inFlight.end()) return std::nullopt;
                return it->second.kind;
            });
        if (!decoded.ok()) {
            const protocol::DecodeError& e = decoded.error();
            log("unreadable frame from the server: " + e.message);
            auto it = inFlight.find(e.id);
            // With no request to blame, the log line is all that can be done.
            if (e.id == 0 || it == inFlight.end()) return;
            // Copied because erase() invalidates the iterator, and the entry is still needed
            // below.
            const InFlight f = it->second;
            inFlight.erase(it);
            if (f.clientId == 0)
                resumed(false);
            else
                inbox->post(RequestFailed{f.clientId, std::string(kErrorBadReply), e.message});
            return;
        }
        if (auto* push = std::get_if<protocol::Push>(&decoded.value())) {
            inbox->post(std::move(*push));
            return;
        }
        protocol::Reply& reply = std::get<protocol::Reply>(decoded.value());
        auto it = inFlight.find(reply.id);
        if (it == inFlight.end()) {  // id 0: the server could not read something we sent
            if (const auto* e = std::get_if<protocol::ErrorReply>(&reply.body))
                log("server refused a frame: " + std::string(protocol::toString(e->code)) + ": " + e->message);
            // A late reply to a request that drop() removed also ends here, unseen by the client.
            return;
        }
        const InFlight f = it->second;
        inFlight.erase(it);
        // Whichever request brought the session, the newest one is kept for the next reconnect.
        if (const auto* s = std::get_if<protocol::SessionReply>(&reply.body)) session = s->session;
        if (std::holds_alternative<protocol::SignOutReply>(reply.body)) session.reset();  // nothing to resume
        if (f.clientId == 0) {
            if (const auto* e = std::get_if<protocol::ErrorReply>(&reply.body)) {
                log("session not resumed: " + std::string(protocol::toString(e->code)));
                // A refused session is forgotten, so the next reconnect does not offer it again.
                // The waiting requests are released all the same.
                session.reset();
            }
            resumed(true);
            return;
        }
        // The typed response is built on the I/O thread, leaving the main thread only to hand it
        // out.
        inbox->post(ReplyArrived{f.clientId, responseFrom(f.kind, std::move(reply.body))});
    }

    // answered says that a readable answer came, not that the session was accepted. An unreadable
    // one drops the session, and requests proceed without it.
    void resumed(bool answered) {
        if (!answered) session.reset();
        if (state == State::kResuming) ready();
    }

    // ---- writing ----

    void transmit(RequestId clientId, RequestKind kind, protocol::RequestBody body) {
        // The inFlight entry is what lets received() match the reply and lost() fail the request
        // if none comes.
        const std::int64_t wireId = ++nextWireId;
        inFlight.emplace(wireId, InFlight{clientId, kind});
        write(protocol::encodeRequest({wireId, std::move(body)}));
    }

    void write(std::string frame) {
        writes.push_back(std::make_shared<const std::string>(std::move(frame)));
        // Beast allows one write at a time on a stream. If one is running, its handler takes up
        // the new frame through writeNext().
        if (!writing) writeNext();
    }

    void writeNext() {
        if (writes.empty() || !conn) {
            writing = false;
            return;
        }
        writing = true;
        auto c = conn;
        auto frame = writes.front();  // kept alive by the handler even if the queue is cleared
        c->with([&](auto& ws) {
            ws.async_write(asio::buffer(*frame),
                           [self = shared_from_this(), c, frame](beast::error_code ec, std::size_t) {
                               if (c != self->conn) return;
                               if (ec) return self->lost(c, "write", ec);
                               self->writes.pop_front();
                               self->writeNext();
                           });
        });
    }

    // ---- entry points (on the I/O thread) ----

    void enqueue(RequestId clientId, RequestKind kind, protocol::RequestBody body) {
        if (state == State::kStopped) return;
        if (state == State::kReady) {
            transmit(clientId, kind, std::move(body));
            return;
        }
        waiting.push_back(Waiting{clientId, kind, std::move(body)});
        // An 8 s wait between attempts is cut short, but backoff keeps its value, so a further
        // failure still lengthens the next delay.
        if (state == State::kIdle) {  // between attempts: a request is worth an attempt now
            retryTimer.cancel();
            connect();
        }
    }

    // A frame already queued in writes is still sent; without its inFlight entry, the reply finds
    // no request.
    void drop(RequestId clientId) {
        std::erase_if(waiting, [clientId](const Waiting& w) { return w.clientId == clientId; });
        std::erase_if(inFlight, [clientId](const auto& item) { return item.second.clientId == clientId; });
    }

    void shutdown() {
        state = State::kStopped;
        retryTimer.cancel();
        resolver.cancel();
        isConnected = false;
        work.reset();
        auto c = conn;
        conn.reset();
        if (!c) return;
        c->with([&](auto& ws) {
            if (ws.is_open()) {
                ws.async_close(websocket::close_code::normal, [c](beast::error_code) {
                    beast::error_code ignored;
                    c->tcp().socket().close(ignored);
                });
            } else {
                beast::error_code ignored;
                c->tcp().socket().close(ignored);
            }
        });
    }
};

WebSocketClient::WebSocketClient(WebSocketSettings settings) : impl_(std::make_shared<Impl>(std::move(settings))) {}

WebSocketClient::~WebSocketClient() { stop(); }

void WebSocketClient::start(std::shared_ptr<Inbox> inbox) {
    // A second start while the thread exists is ignored.
    if (impl_->thread.joinable()) return;
    // Set before the thread is created, so the I/O thread sees it without a lock.
    impl_->inbox = std::move(inbox);
    impl_->work.emplace(asio::make_work_guard(impl_->io));
    asio::post(impl_->io, [impl = impl_] { impl->connect(); });
    impl_->thread = std::thread([impl = impl_] {
        // An exception thrown by a handler leaves run(), which may be called again to continue
        // with the remaining handlers. A normal return means that no work is left.
        for (;;) {
            try {
                impl->io.run();
                return;
            } catch (const std::exception& e) {  // a fault in one handler must not end the transport
                impl->log(std::string("I/O thread: ") + e.what());
            } catch (...) {
                impl->log("I/O thread: unknown failure");
            }
        }
    });
}

void WebSocketClient::send(RequestId id, const AnyRequest& request) {
    // Kind and wire body are taken on the caller's thread, because the referenced request need not
    // outlive this call.
    asio::post(impl_->io, [impl = impl_, id, kind = kindOf(request), body = toWire(request)]() mutable {
        impl->enqueue(id, kind, std::move(body));
    });
}

void WebSocketClient::abandon(RequestId id) {
    asio::post(impl_->io, [impl = impl_, id] { impl->drop(id); });
}

void WebSocketClient::stop() {
    // Makes a repeated stop harmless, as when the destructor follows an explicit call.
    if (!impl_->thread.joinable()) return;
    asio::post(impl_->io, [impl = impl_] { impl->shutdown(); });
    // The close handshake gets a moment; a peer that does not answer does not hold us up.
    auto done = std::async(std::launch::async, [impl = impl_] { impl->thread.join(); });
    // join() itself has no time limit, so it runs in a helper that can be waited for. After 2 s,
    // io.stop() makes run() return and the join completes.
    if (done.wait_for(std::chrono::seconds(2)) != std::future_status::ready) impl_->io.stop();
    done.wait();
}

bool WebSocketClient::connected() const { return impl_->isConnected; }
std::uint64_t WebSocketClient::connections() const { return impl_->handshakes; }

}  // namespace backend
