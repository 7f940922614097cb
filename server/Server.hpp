#pragma once
// The game-backend service as one object: storage and the service core (server/core/),
// dispatch (server/dispatch/) and the WebSocket/HTTP listener (server/net/) on one port.
// `tebrun-server` runs it as a process; the desktop player and tests run it embedded in their
// own process:
//
//   server::ServerConfig config;
//   config.dbPath = dataDir + "/tebrun-server.sqlite";
//   server::Server backend(config);
//   auto port = backend.start("127.0.0.1", 0);   // 0: any free port; the bound one comes back
//   if (!port.ok()) { /* port.error().message says why */ }
//   ... connect to ws://127.0.0.1:<port.value()>/ws ...
//   backend.stop();                                // also done by the destructor

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/core/GameService.hpp"
#include "server/core/Result.hpp"
#include "server/dispatch/Dispatch.hpp"
#include "server/net/WebRoot.hpp"

namespace server {

struct ServerConfig {
    std::string dbPath = "tebrun-server.sqlite";  // a SQLite file, or a postgresql:// address
    ServiceConfig service;
    int threads = 2;                               // I/O threads serving connections
    std::chrono::milliseconds idleTimeout{30000};  // ping after half of it, close after all of it
    std::chrono::milliseconds handshakeTimeout{10000};
    // Unsent bytes at which a connection is no longer read from until its peer takes them; at
    // four times as much the peer is not reading at all and is closed.
    std::size_t maxQueuedBytes = 256 * 1024;
    // Requests of one connection waiting on the service (a commit, password work) at which it is
    // no longer read from until some are answered; 0: no limit.
    std::size_t maxWaitingRequests = 256;
    std::chrono::milliseconds signInWithin{300000};  // without a session for longer: closed; 0: no limit
    std::size_t maxConnections = 10000;              // open sockets in all; 0: as many as descriptors allow
    std::size_t maxConnectionsPerAddress = 256;      // from one IPv4 address or IPv6 /64; 0: no limit
    std::chrono::milliseconds drainTimeout{5000};    // how long stop() waits for answers in flight
    std::chrono::milliseconds upkeepInterval{1000};  // how often unanswered challenges past their end are withdrawn
    // Request budget of one connection (token bucket): this many requests a second on average,
    // up to `requestBurst` at once; beyond it a request is answered rate_limited. 0: no limit.
    double maxRequestsPerSecond = 5000;
    double requestBurst = 10000;
    std::function<std::int64_t()> rateClock = steadyClockMs;  // ms, only differences count
    // HOST and PORT of a listener of its own for `GET /metrics` (kept off the players' port, which
    // then answers it 404); none: /metrics on the main port.
    std::optional<std::pair<std::string, std::uint16_t>> metricsListen;
    // The web player's files, served at `/`; empty: none (any path but the service's own is 404).
    std::string webRoot;
    WebLimits web;
    // The server's own TLS (PEM files: the chain, leaf first, and its key); both empty: plain
    // connections (or a TLS proxy in front).
    std::string tlsCert;
    std::string tlsKey;
    // Peers (networks, "10.0.0.0/8" or one address) whose PROXY header or X-Forwarded-For names
    // the client; none by default: every peer is the client, whatever it says.
    std::vector<std::string> trustedProxies;
    bool proxyProtocol = false;  // trusted peers begin with a PROXY header (v1 or v2)
};

struct ServerStats {
    std::uint64_t connections = 0;  // open WebSocket connections
    std::uint64_t sockets = 0;      // open sockets, HTTP ones still before their upgrade included
    std::uint64_t requests = 0;     // requests answered since start
    std::uint64_t waiting = 0;      // requests waiting on the service (a commit, password work)
};

// The process holding the SQLite file `dbPath` (another server, or a game with its embedded
// server), if one does; for saying so when start() is refused.
std::optional<long> databaseHolder(const std::string& dbPath);

class Server {
public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database, loads accounts and boards, binds `address:port` and serves.
    // Returns the bound port (useful with port 0) or why it could not start.
    Result<std::uint16_t> start(const std::string& address, std::uint16_t port);
    // Stops accepting, answers requests in flight, closes every connection and the database.
    void stop();
    // Reads what may change while running (the TLS certificate and key) again; what fails to
    // load is logged and the running one stays.
    Status reload();
    std::uint16_t port() const;
    std::uint16_t metricsPort() const;  // the metrics listener's bound port; 0 without one
    ServerStats stats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
