#include "platform/backend/BrowserWebSocket.hpp"

#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "protocol/Codec.hpp"

namespace backend {

struct BrowserWebSocket::Impl : std::enable_shared_from_this<Impl> {
    enum class State { kIdle, kConnecting, kResuming, kReady, kStopped };
    struct Waiting {
        RequestId clientId;
        RequestKind kind;
        protocol::RequestBody body;
    };
    struct InFlight {
        RequestId clientId;  // 0: the transport's own resume
        RequestKind kind;
    };

    explicit Impl(BrowserWebSocketSettings s) : settings(std::move(s)), backoff(settings.reconnectInitialSeconds) {}

    BrowserWebSocketSettings settings;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    State state = State::kIdle;
    double backoff;
    long retryTimer = 0;
    bool everOpened = false;
    bool reportedUnreachable = false;
    std::deque<Waiting> waiting;
    std::unordered_map<std::int64_t, InFlight> inFlight;  // by wire id
    std::int64_t nextWireId = 0;
    std::optional<std::string> session;
    std::int64_t resumeWireId = 0;
    std::shared_ptr<Inbox> inbox;
    bool isConnected = false;

    void log(std::string line) {
        if (inbox) inbox->post(TransportLog{std::move(line)});
    }

    void connect() {
        if (state == State::kStopped) return;
        state = State::kConnecting;
        EmscriptenWebSocketCreateAttributes attrs;
        emscripten_websocket_init_create_attributes(&attrs);
        attrs.url = settings.url.c_str();
        attrs.protocols = nullptr;
        attrs.createOnMainThread = EM_TRUE;
        socket = emscripten_websocket_new(&attrs);
        if (socket <= 0) {
            socket = 0;
            lost("connect");
            return;
        }
        emscripten_websocket_set_onopen_callback(socket, this, &Impl::onOpen);
        emscripten_websocket_set_onmessage_callback(socket, this, &Impl::onMessage);
        emscripten_websocket_set_onerror_callback(socket, this, &Impl::onError);
        emscripten_websocket_set_onclose_callback(socket, this, &Impl::onClose);
    }

    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent* e, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (e->socket != self->socket) return EM_TRUE;
        self->opened();
        return EM_TRUE;
    }
    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (e->socket != self->socket) return EM_TRUE;
        if (!e->isText) {
            self->log("unreadable frame from the server: not a text frame");
            return EM_TRUE;
        }
        // Text frames arrive with a terminating NUL counted in numBytes.
        std::size_t n = e->numBytes;
        while (n > 0 && e->data[n - 1] == 0) --n;
        self->received(std::string_view(reinterpret_cast<const char*>(e->data), n));
        return EM_TRUE;
    }
    static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent* e, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (e->socket == self->socket) self->lost(self->isConnected ? "read" : "connect");
        return EM_TRUE;
    }
    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (e->socket == self->socket) self->lost(self->isConnected ? "read" : "connect");
        return EM_TRUE;
    }

    void opened() {
        backoff = settings.reconnectInitialSeconds;
        isConnected = true;
        everOpened = true;
        reportedUnreachable = false;
        if (session) {
            state = State::kResuming;
            resumeWireId = ++nextWireId;
            inFlight.emplace(resumeWireId, InFlight{0, RequestKind::kResume});
            write(protocol::encodeRequest({resumeWireId, protocol::Resume{*session}}));
        } else {
            ready();
        }
    }

    void ready() {
        state = State::kReady;
        while (!waiting.empty() && state == State::kReady) {
            Waiting w = std::move(waiting.front());
            waiting.pop_front();
            transmit(w.clientId, w.kind, std::move(w.body));
        }
    }

    void closeSocket() {
        if (!socket) return;
        const EMSCRIPTEN_WEBSOCKET_T s = socket;
        socket = 0;
        emscripten_websocket_close(s, 1000, "");
        emscripten_websocket_delete(s);
    }

    // The connection is gone (or never came): fail what was in flight, try again later.
    void lost(const char* during) {
        if (state == State::kStopped || state == State::kIdle) return;
        closeSocket();
        if (isConnected) {
            isConnected = false;
            log(std::string("connection lost during ") + during);
        } else {
            if (!reportedUnreachable) {
                log(std::string("cannot reach the server (") + during + "): " + settings.url);
                reportedUnreachable = true;
            }
            for (const Waiting& w : waiting)
                inbox->post(RequestFailed{w.clientId, std::string(kErrorDisconnected), "cannot reach the server"});
            waiting.clear();
        }
        for (const auto& [wireId, f] : inFlight)
            if (f.clientId != 0)
                inbox->post(
                    RequestFailed{f.clientId, std::string(kErrorDisconnected), "connection lost before the reply"});
        inFlight.clear();
        state = State::kIdle;
        const double wait = backoff;
        backoff = std::min(backoff * 2, settings.reconnectMaxSeconds);
        retryTimer = emscripten_set_timeout(&Impl::retry, wait * 1000.0, this);
    }

    static void retry(void* user) {
        auto* self = static_cast<Impl*>(user);
        self->retryTimer = 0;
        if (self->state == State::kIdle) self->connect();
    }

    void received(std::string_view frame) {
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
            if (e.id == 0 || it == inFlight.end()) return;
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
        if (it == inFlight.end()) {
            if (const auto* e = std::get_if<protocol::ErrorReply>(&reply.body))
                log("server refused a frame: " + std::string(protocol::toString(e->code)) + ": " + e->message);
            return;
        }
        const InFlight f = it->second;
        inFlight.erase(it);
        if (const auto* s = std::get_if<protocol::SessionReply>(&reply.body)) session = s->session;
        if (std::holds_alternative<protocol::SignOutReply>(reply.body)) session.reset();
        if (f.clientId == 0) {
            if (const auto* e = std::get_if<protocol::ErrorReply>(&reply.body)) {
                log("session not resumed: " + std::string(protocol::toString(e->code)));
                session.reset();
            }
            resumed(true);
            return;
        }
        inbox->post(ReplyArrived{f.clientId, responseFrom(f.kind, std::move(reply.body))});
    }

    void resumed(bool answered) {
        if (!answered) session.reset();
        if (state == State::kResuming) ready();
    }

    void transmit(RequestId clientId, RequestKind kind, protocol::RequestBody body) {
        const std::int64_t wireId = ++nextWireId;
        inFlight.emplace(wireId, InFlight{clientId, kind});
        write(protocol::encodeRequest({wireId, std::move(body)}));
    }

    void write(const std::string& frame) {
        if (!socket || emscripten_websocket_send_utf8_text(socket, frame.c_str()) != EMSCRIPTEN_RESULT_SUCCESS)
            lost("write");
    }

    void enqueue(RequestId clientId, RequestKind kind, protocol::RequestBody body) {
        if (state == State::kStopped) return;
        if (state == State::kReady) {
            transmit(clientId, kind, std::move(body));
            return;
        }
        waiting.push_back(Waiting{clientId, kind, std::move(body)});
        if (state == State::kIdle) {  // between attempts: a request is worth an attempt now
            if (retryTimer) emscripten_clear_timeout(retryTimer);
            retryTimer = 0;
            connect();
        }
    }

    void shutdown() {
        state = State::kStopped;
        if (retryTimer) emscripten_clear_timeout(retryTimer);
        retryTimer = 0;
        isConnected = false;
        closeSocket();
    }
};

BrowserWebSocket::BrowserWebSocket(BrowserWebSocketSettings settings)
    : impl_(std::make_shared<Impl>(std::move(settings))) {}

BrowserWebSocket::~BrowserWebSocket() { stop(); }

void BrowserWebSocket::start(std::shared_ptr<Inbox> inbox) {
    impl_->inbox = std::move(inbox);
    impl_->connect();
}

void BrowserWebSocket::send(RequestId id, const AnyRequest& request) {
    impl_->enqueue(id, kindOf(request), toWire(request));
}

void BrowserWebSocket::abandon(RequestId id) {
    std::erase_if(impl_->waiting, [id](const Impl::Waiting& w) { return w.clientId == id; });
    std::erase_if(impl_->inFlight, [id](const auto& item) { return item.second.clientId == id; });
}

void BrowserWebSocket::stop() { impl_->shutdown(); }

bool BrowserWebSocket::connected() const { return impl_->isConnected; }

}  // namespace backend
