#pragma once
// The network transport: one WebSocket to the game-backend service (ws://HOST:PORT/ws, or
// wss:// with the server's certificate checked against the system's store or a given CA file
// and the host name), run on a background I/O thread. Replies and pushed messages are posted to the client's inbox and
// so reach the game on the main thread. A lost connection fails the requests in flight, is re-established with growing
// back-off, and a signed-in session is resumed before anything else is sent. A request sent while disconnected waits
// for the next connection attempt, which it starts at once when none is under way; if that attempt fails, so does the
// request
// ("disconnected"), so an unreachable server is known at once rather than at the time-out.

#include "platform/backend/Transport.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

struct WebSocketSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string path = "/ws";
    bool tls = false;                       // wss://
    std::string caFile;                     // PEM file of the authorities to trust; empty: the system's store
    double reconnectInitialSeconds = 0.25;  // doubled after each failed attempt ...
    double reconnectMaxSeconds = 8.0;       // ... up to this
    double connectTimeoutSeconds = 5.0;     // TCP connect and WebSocket handshake each
    double idleTimeoutSeconds = 40.0;       // silent this long (pinged at half): reconnect

    // "ws://HOST[:PORT][/PATH]" or "wss://..." (port 80 or 443 when left out, path /ws);
    // nullopt for anything else.
    static std::optional<WebSocketSettings> fromUrl(std::string_view url);
};

class WebSocketClient : public Transport {
public:
    explicit WebSocketClient(WebSocketSettings settings);
    ~WebSocketClient() override;
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    void start(std::shared_ptr<Inbox> inbox) override;
    void send(RequestId id, const AnyRequest& request) override;
    void abandon(RequestId id) override;
    void stop() override;

    bool connected() const;
    std::uint64_t connections() const;  // handshakes completed so far

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace backend
