#include "server/net/Listener.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "server/log/Log.hpp"
#include "server/net/Tls.hpp"
#include "server/net/WebRoot.hpp"

namespace server {

using namespace netio;

namespace {

// [SECTION] HTTP connection: health check, metrics, the web player's files, or the upgrade to a
// WebSocket session.

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

public:
    // `viaProxy`: the peer is a trusted proxy, whose slot counts in the total only until the
    // client it stands in for is known.
    HttpSession(SessionHost& host, Listener::Serves serves, tcp::socket socket, std::shared_ptr<ssl::context> tls,
                std::size_t home, const asio::ip::address& peer, bool viaProxy, ConnectionSlot slot)
        : host_(host),
          serves_(serves),
          tls_(std::move(tls)),
          stream_(makeStream(std::move(socket), tls_)),
          home_(home),
          address_(peer.to_string()),
          key_(addressKey(peer)),
          viaProxy_(viaProxy),
          slot_(std::move(slot)) {}

    void run() {
        if (viaProxy_ && host_.proxies().proxyProtocol) return readProxyHeader();
        start();
    }

private:
    // The PROXY header comes first, in the clear, before any TLS.
    void readProxyHeader() {
        beast::get_lowest_layer(stream_).expires_after(host_.limits().handshakeTimeout);
        beast::get_lowest_layer(stream_).async_read_some(
            buffer_.prepare(512), [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                if (ec) return;
                self->buffer_.commit(n);
                const auto bytes = self->buffer_.cdata();
                const ProxyHeader header =
                    parseProxyHeader(std::string_view(static_cast<const char*>(bytes.data()), bytes.size()));
                switch (header.state) {
                    case ProxyHeader::State::kNeedMore:
                        return self->readProxyHeader();
                    case ProxyHeader::State::kBad:
                        logLine("info", {{"what", "connection cut: bad PROXY header"},
                                         {"address", self->address_},
                                         {"error", header.problem}});
                        return self->cut();
                    case ProxyHeader::State::kDone:
                        break;
                }
                self->buffer_.consume(header.length);
                self->fromHeader_ = true;
                if (header.client && !self->becomeClient(*header.client)) return self->cut();
                self->start();
            });
    }

    // Counts the connection as the client's from now on; false when that address is at its cap.
    bool becomeClient(const asio::ip::address& client) {
        std::string key = addressKey(client);
        if (!slot_->rekey(key)) {
            logLine("info", {{"what", "connection refused: its client's address is at its cap"},
                             {"address", client.to_string()},
                             {"proxy", address_}});
            return false;
        }
        address_ = client.to_string();
        key_ = std::move(key);
        return true;
    }

    void cut() {
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(stream_).socket().close(ignored);
    }

    void start() {
        if constexpr (kTls) {
            // Bytes read past the PROXY header are the start of the TLS handshake.
            beast::get_lowest_layer(stream_).expires_after(host_.limits().handshakeTimeout);
            // (Beast checks the handler of the buffered form against the unbuffered signature:
            // a handler taking the byte count as an optional pack satisfies both.)
            stream_.async_handshake(ssl::stream_base::server, buffer_.data(),
                                    [self = this->shared_from_this()](beast::error_code ec, auto... used) {
                                        if (ec) return;  // a failed handshake has no one to answer
                                        self->buffer_.consume((std::size_t{0} + ... + used));
                                        self->read();
                                    });
        } else {
            read();
        }
    }

    static Stream makeStream(tcp::socket socket, const std::shared_ptr<ssl::context>& tls) {
        if constexpr (kTls)
            return Stream(std::move(socket), *tls);
        else
            return Stream(std::move(socket));
    }

    void read() {
        parser_.emplace();
        parser_->header_limit(8192);
        parser_->body_limit(8192);
        beast::get_lowest_layer(stream_).expires_after(host_.limits().handshakeTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onRead, this->shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) return;  // closed, timed out or not HTTP: nothing to answer
        auto req = parser_->release();
        // Behind a proxy that does not speak the PROXY protocol, the client is in the request.
        if (viaProxy_ && !fromHeader_) {
            if (auto forwarded = req.find("X-Forwarded-For"); forwarded != req.end())
                if (auto client = forwardedClient(forwarded->value(), host_.proxies().trusted))
                    if (!becomeClient(*client)) return cut();
        }
        const std::string_view target = req.target();
        const std::string_view path = target.substr(0, target.find('?'));
        if (serves_ == Listener::Serves::metricsOnly) {
            if ((req.method() == http::verb::get || req.method() == http::verb::head) && path == "/metrics")
                return respond(req, http::status::ok, host_.metricsText(), "text/plain; version=0.0.4; charset=utf-8");
            return respond(req, http::status::not_found, "not found\n");
        }
        if (websocket::is_upgrade(req)) {
            if (path != "/ws") return respond(req, http::status::not_found, "not found\n");
            const std::uint64_t id = host_.nextConnectionId();
            logLine("info", {{"what", "connection opened"}, {"conn", id}, {"address", address_}});
            auto session = std::make_shared<WsSession<Stream>>(host_, std::move(stream_), home_, address_, key_, id,
                                                               std::move(slot_));
            host_.opened(session);
            session->run(std::move(req));
            return;
        }
        const bool getOrHead = req.method() == http::verb::get || req.method() == http::verb::head;
        const WebRoot* web = host_.webRoot();
        const bool known = path == "/healthz" || path == "/readyz" || path == "/metrics" || path == "/ws";
        if (!getOrHead && (known || web)) return respond(req, http::status::method_not_allowed, "GET or HEAD\n");
        if (path == "/healthz") return respond(req, http::status::ok, "ok");
        if (path == "/readyz") {
            const std::string why = host_.notReady();
            if (why.empty()) return respond(req, http::status::ok, "ready");
            return respond(req, http::status::service_unavailable, why + "\n");
        }
        // With a metrics listener of its own, the players' port keeps the figures to itself.
        if (path == "/metrics" && serves_ == Listener::Serves::allButMetrics)
            return respond(req, http::status::not_found, "not found\n");
        if (path == "/metrics")
            return respond(req, http::status::ok, host_.metricsText(), "text/plain; version=0.0.4; charset=utf-8");
        if (path == "/ws") return respond(req, http::status::upgrade_required, "WebSocket only\n");
        if (web) return serveFile(req, *web);
        respond(req, http::status::not_found, "not found\n");
    }

    void serveFile(const http::request<http::string_body>& req, const WebRoot& web) {
        WebRoot::Answer found =
            web.find(req.target(), req[http::field::accept_encoding], req[http::field::if_none_match]);
        using Kind = WebRoot::Answer::Kind;
        switch (found.kind) {
            case Kind::kNotFound:
                return respond(req, http::status::not_found, "not found\n");
            case Kind::kBadRequest:
                return respond(req, http::status::bad_request, "bad path\n");
            case Kind::kBusy:
                return respond(req, http::status::service_unavailable, "busy, try again\n");
            case Kind::kTooLarge:
                logLine(
                    "error",
                    {{"what", "web file too large to serve"}, {"file", found.file.string()}, {"bytes", found.size}});
                return respond(req, http::status::internal_server_error, "file too large\n");
            case Kind::kNotModified:
            case Kind::kFile:
                break;
        }
        auto headers = [&](auto& res) {
            res.set(http::field::content_type, found.contentType);
            res.set(http::field::cache_control, found.cacheControl);
            res.set(http::field::etag, found.etag);
            res.set(http::field::last_modified, found.lastModified);
            if (!found.contentEncoding.empty()) res.set(http::field::content_encoding, found.contentEncoding);
            if (found.varies) res.set(http::field::vary, "Accept-Encoding");
            res.set("X-Content-Type-Options", "nosniff");
            res.keep_alive(req.keep_alive());
        };
        if (found.kind == Kind::kNotModified || req.method() == http::verb::head) {
            auto res = std::make_shared<http::response<http::empty_body>>(
                found.kind == Kind::kNotModified ? http::status::not_modified : http::status::ok, req.version());
            headers(*res);
            if (found.kind != Kind::kNotModified) res->content_length(found.size);
            return send(res, host_.limits().handshakeTimeout);
        }
        auto res = std::make_shared<http::response<http::file_body>>(http::status::ok, req.version());
        beast::error_code opened;
        res->body().open(found.file.c_str(), beast::file_mode::scan, opened);
        if (opened) {
            logLine("error",
                    {{"what", "web file not readable"}, {"file", found.file.string()}, {"error", opened.message()}});
            return respond(req, http::status::not_found, "not found\n");
        }
        headers(*res);
        res->prepare_payload();
        send(res, web.limits().sendWithin, std::shared_ptr<WebRoot::Lease>(std::move(found.lease)));
    }

    void respond(const http::request<http::string_body>& req, http::status status, std::string body,
                 const char* type = "text/plain") {
        auto res = std::make_shared<http::response<http::string_body>>(status, req.version());
        res->set(http::field::content_type, type);
        if (status == http::status::method_not_allowed) res->set(http::field::allow, "GET, HEAD");
        if (status == http::status::upgrade_required) res->set(http::field::upgrade, "websocket");
        res->keep_alive(req.keep_alive());
        res->body() = std::move(body);
        res->prepare_payload();
        if (req.method() == http::verb::head) res->body().clear();  // the length stays that of a GET
        send(res, host_.limits().handshakeTimeout);
    }

    // Writes `res`, then reads the next request on a kept-alive connection; `held` (an open
    // file's place) goes when the write ends.
    template <class Body>
    void send(std::shared_ptr<http::response<Body>> res, std::chrono::milliseconds within,
              std::shared_ptr<WebRoot::Lease> held = nullptr) {
        beast::get_lowest_layer(stream_).expires_after(within);
        http::async_write(
            stream_, *res, [self = this->shared_from_this(), res, held](beast::error_code ec, std::size_t) {
                if (ec || !res->keep_alive()) {
                    beast::error_code ignored;
                    beast::get_lowest_layer(self->stream_).socket().shutdown(tcp::socket::shutdown_send, ignored);
                    return;
                }
                self->read();
            });
    }

    SessionHost& host_;
    Listener::Serves serves_;
    std::shared_ptr<ssl::context> tls_;  // held while the stream uses it, across a reload
    Stream stream_;
    std::size_t home_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string address_;  // the client's, as far as it is known
    std::string key_;      // what the service's per-address limits count by
    const bool viaProxy_;
    bool fromHeader_ = false;  // the client came from a PROXY header: X-Forwarded-For is not looked at
    ConnectionSlot slot_;
};

}  // namespace

// [SECTION] Listener

std::string addressKey(const asio::ip::address& address) {
    if (address.is_v6()) {
        const asio::ip::address_v6 v6 = address.to_v6();
        // A mapped IPv4 address gets the same key as the plain one, so a client counts once
        // whichever form the socket reports.
        if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
        asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
        // Zeroes the last 8 of the 16 bytes, so addresses that differ only in their lower half
        // share one key.
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        return asio::ip::address_v6(bytes).to_string() + "/64";
    }
    return address.to_string();
}

Listener::Listener(SessionHost& host, std::vector<asio::io_context*> loops, Serves serves)
    : host_(host),
      serves_(serves),
      counter_(
          std::make_shared<ConnectionCounter>(host.limits().maxConnections, host.limits().maxConnectionsPerAddress)),
      loops_(std::move(loops)),
      acceptor_(*loops_.front()) {}

Result<std::uint16_t> Listener::listen(const std::string& address, std::uint16_t port) {
    beast::error_code ec;
    tcp::endpoint endpoint;
    if (auto ip = asio::ip::make_address(address, ec); !ec) {
        endpoint = tcp::endpoint{ip, port};
    } else {
        // A host name ("localhost"): its first address.
        tcp::resolver resolver(*loops_.front());
        auto found = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
        if (ec || found.empty())
            return makeError(protocol::ErrorCode::kBadRequest,
                             "bad listen address " + address + (ec ? ": " + ec.message() : ""));
        endpoint = found.begin()->endpoint();
    }
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return makeError(protocol::ErrorCode::kInternal,
                         "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message());
    return acceptor_.local_endpoint().port();
}

void Listener::accept() {
    std::size_t home = nextLoop_++ % loops_.size();
    acceptor_.async_accept(loops_[home]->get_executor(), [this, home](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || host_.stopping()) return;
        if (ec) {
            // Out of descriptors, or another failure of the listening socket: wait before the
            // next try instead of spinning on it.
            ++acceptErrors_;
            const auto now = std::chrono::steady_clock::now();
            if (now - lastAcceptLog_ >= std::chrono::seconds(1)) {
                logLine("error", {{"what", "accept failed"}, {"error", ec.message()}, {"count", acceptErrors_}});
                lastAcceptLog_ = now;
                acceptErrors_ = 0;
            }
            backoff_ = std::clamp(backoff_ * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
            return acceptLater();
        }
        backoff_ = std::chrono::milliseconds(0);
        beast::error_code got;
        const auto peer = socket.remote_endpoint(got);
        // A trusted proxy's sockets count in the total only until the client they carry is known.
        const bool viaProxy = !got && host_.proxies().trusted.contains(peer.address());
        ConnectionSlot slot = got ? nullptr : counter_->admit(viaProxy ? std::string() : addressKey(peer.address()));
        if (!slot) {
            ++refused_;
            const auto now = std::chrono::steady_clock::now();
            if (now - lastRefusedLog_ >= std::chrono::seconds(1)) {
                logLine("info", {{"what", "connections refused"},
                                 {"address", got ? std::string("unknown") : peer.address().to_string()},
                                 {"count", refused_},
                                 {"open", counter_->open()}});
                lastRefusedLog_ = now;
                refused_ = 0;
            }
            beast::error_code ignored;
            socket.close(ignored);
            return accept();
        }
        // Replies and pushes are small frames that must leave at once, not wait for the
        // peer's delayed acknowledgement of the previous one.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (const TlsContext* tls = host_.tls())
            std::make_shared<HttpSession<TlsStream>>(host_, serves_, std::move(socket), tls->current(), home,
                                                     peer.address(), viaProxy, std::move(slot))
                ->run();
        else
            std::make_shared<HttpSession<PlainStream>>(host_, serves_, std::move(socket), nullptr, home, peer.address(),
                                                       viaProxy, std::move(slot))
                ->run();
        accept();
    });
}

void Listener::acceptLater() {
    // The timer's own handler holds it, which keeps it alive until it fires.
    auto timer = std::make_shared<asio::steady_timer>(*loops_.front(), backoff_);
    timer->async_wait([this, timer](beast::error_code) {
        if (!host_.stopping()) accept();
    });
}

// The pending accept completes with operation_aborted and is not renewed. Connections already
// accepted are not touched.
void Listener::close() {
    beast::error_code ignored;
    acceptor_.close(ignored);
}

}  // namespace server
