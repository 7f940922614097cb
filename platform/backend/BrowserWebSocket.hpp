#pragma once
// The web player's transport: one browser WebSocket to the game-backend service, normally the
// page's own host at /ws (ws:// or wss:// as the page was served). It behaves as WebSocketClient
// does: a lost connection fails the requests in flight and is re-established with growing
// back-off, a signed-in session is resumed before anything else is sent, and a request sent
// while disconnected starts an attempt at once and fails ("disconnected") if that attempt does.
// Everything runs on the browser's one thread; events are posted to the client's inbox.
#include <memory>
#include <string>

#include "platform/backend/Transport.hpp"

namespace backend {

struct BrowserWebSocketSettings {
    std::string url;                        // ws://HOST[:PORT]/ws or wss://...
    double reconnectInitialSeconds = 0.25;  // doubled after each failed attempt ...
    double reconnectMaxSeconds = 8.0;       // ... up to this
};

class BrowserWebSocket : public Transport {
public:
    explicit BrowserWebSocket(BrowserWebSocketSettings settings);
    ~BrowserWebSocket() override;
    BrowserWebSocket(const BrowserWebSocket&) = delete;
    BrowserWebSocket& operator=(const BrowserWebSocket&) = delete;

    void start(std::shared_ptr<Inbox> inbox) override;
    void send(RequestId id, const AnyRequest& request) override;
    void abandon(RequestId id) override;
    void stop() override;

    bool connected() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace backend
