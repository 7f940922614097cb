#include "server/net/Listener.hpp"

#include <algorithm>
#include <optional>

#include "server/log/Log.hpp"
#include "server/net/WebRoot.hpp"

namespace server {

using namespace netio;

namespace {

// [SECTION] HTTP connection: health check, metrics, the web player's files, or the upgrade to a
// WebSocket session.

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(SessionHost& host, tcp::socket socket, std::size_t home, std::string address, std::string key,
                ConnectionSlot slot)
        : host_(host),
          stream_(std::move(socket)),
          home_(home),
          address_(std::move(address)),
          key_(std::move(key)),
          slot_(std::move(slot)) {}

    void run() { read(); }

private:
    void read() {
        parser_.emplace();
        parser_->header_limit(8192);
        parser_->body_limit(8192);
        stream_.expires_after(host_.limits().handshakeTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpSession::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) return;  // closed, timed out or not HTTP: nothing to answer
        auto req = parser_->release();
        const std::string_view target = req.target();
        const std::string_view path = target.substr(0, target.find('?'));
        if (websocket::is_upgrade(req)) {
            if (path != "/ws") return respond(req, http::status::not_found, "not found\n");
            const std::uint64_t id = host_.nextConnectionId();
            logLine("info", {{"what", "connection opened"}, {"conn", std::to_string(id)}, {"address", address_}});
            auto session =
                std::make_shared<WsSession>(host_, std::move(stream_), home_, address_, key_, id, std::move(slot_));
            host_.opened(session);
            session->run(std::move(req));
            return;
        }
        const bool getOrHead = req.method() == http::verb::get || req.method() == http::verb::head;
        const WebRoot* web = host_.webRoot();
        const bool known = path == "/healthz" || path == "/metrics" || path == "/ws";
        if (!getOrHead && (known || web)) return respond(req, http::status::method_not_allowed, "GET or HEAD\n");
        if (path == "/healthz") return respond(req, http::status::ok, "ok");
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
                logLine("error", {{"what", "web file too large to serve"},
                                  {"file", found.file.string()},
                                  {"bytes", std::to_string(found.size)}});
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
        stream_.expires_after(within);
        http::async_write(stream_, *res, [self = shared_from_this(), res, held](beast::error_code ec, std::size_t) {
            if (ec || !res->keep_alive()) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->read();
        });
    }

    SessionHost& host_;
    beast::tcp_stream stream_;
    std::size_t home_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string address_;
    std::string key_;
    ConnectionSlot slot_;
};

}  // namespace

// [SECTION] Listener

std::string addressKey(const asio::ip::address& address) {
    if (address.is_v6()) {
        const asio::ip::address_v6 v6 = address.to_v6();
        if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
        asio::ip::address_v6::bytes_type bytes = v6.to_bytes();
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        return asio::ip::address_v6(bytes).to_string() + "/64";
    }
    return address.to_string();
}

Listener::Listener(SessionHost& host, std::vector<asio::io_context*> loops)
    : host_(host),
      counter_(
          std::make_shared<ConnectionCounter>(host.limits().maxConnections, host.limits().maxConnectionsPerAddress)),
      loops_(std::move(loops)),
      acceptor_(*loops_.front()) {}

Result<std::uint16_t> Listener::listen(const std::string& address, std::uint16_t port) {
    beast::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    if (ec) return makeError(protocol::ErrorCode::kBadRequest, "bad listen address " + address);
    tcp::endpoint endpoint{ip, port};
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
                logLine("error",
                        {{"what", "accept failed"}, {"error", ec.message()}, {"count", std::to_string(acceptErrors_)}});
                lastAcceptLog_ = now;
                acceptErrors_ = 0;
            }
            backoff_ = std::clamp(backoff_ * 2, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
            return acceptLater();
        }
        backoff_ = std::chrono::milliseconds(0);
        beast::error_code got;
        const auto peer = socket.remote_endpoint(got);
        const std::string key = got ? std::string() : addressKey(peer.address());
        ConnectionSlot slot = got ? nullptr : counter_->admit(key);
        if (!slot) {
            ++refused_;
            const auto now = std::chrono::steady_clock::now();
            if (now - lastRefusedLog_ >= std::chrono::seconds(1)) {
                logLine("info", {{"what", "connections refused"},
                                 {"address", got ? std::string("unknown") : peer.address().to_string()},
                                 {"count", std::to_string(refused_)},
                                 {"open", std::to_string(counter_->open())}});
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
        std::make_shared<HttpSession>(host_, std::move(socket), home, peer.address().to_string(), key, std::move(slot))
            ->run();
        accept();
    });
}

void Listener::acceptLater() {
    auto timer = std::make_shared<asio::steady_timer>(*loops_.front(), backoff_);
    timer->async_wait([this, timer](beast::error_code) {
        if (!host_.stopping()) accept();
    });
}

void Listener::close() {
    beast::error_code ignored;
    acceptor_.close(ignored);
}

}  // namespace server
