#include "server/Server.hpp"

#include <boost/asio.hpp>

#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/log/Log.hpp"
#include "server/log/Metrics.hpp"
#include "server/net/Listener.hpp"
#include "server/net/WsSession.hpp"
#include "server/storage/Database.hpp"
#include "server/storage/Storage.hpp"

namespace server {

namespace net = boost::asio;

// [SECTION] The parts of a running server and the event loops they share

struct Server::Impl final : SessionHost {
    explicit Impl(ServerConfig c)
        : config_(std::move(c)), limits_{config_.idleTimeout,       config_.handshakeTimeout,
                                         config_.maxQueuedBytes,    config_.signInWithin,
                                         config_.maxConnections,    config_.maxConnectionsPerAddress,
                                         config_.maxWaitingRequests} {}

    ServerConfig config_;
    ConnectionLimits limits_;
    std::unique_ptr<EngineStorage> storage;
    std::unique_ptr<GameService> service;
    std::unique_ptr<Dispatcher> dispatch;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<WebRoot> web;

    // Every live connection, for the stop.
    std::mutex liveMutex;
    std::condition_variable liveChanged;
    std::unordered_map<WsSession*, std::weak_ptr<WsSession>> live;

    std::atomic<std::uint64_t> connectionIds{1};
    std::atomic<bool> isStopping{false};
    bool started = false;
    std::uint16_t boundPort = 0;

    // One event loop per I/O thread; a connection lives on one of them for its whole life, so its
    // handlers never run concurrently and need no strand, and a wake-up reaches one thread only.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> work;
    std::vector<std::thread> threads;
    std::unique_ptr<net::steady_timer> upkeep;  // on the first loop

    // Replies made while the storage thread runs the callbacks of one commit are collected per
    // event loop and handed over in one post each, instead of waking a loop per reply.
    std::vector<std::vector<Task>> collected;
    static thread_local Impl* collecting;

    const ConnectionLimits& limits() const override { return limits_; }
    bool stopping() const override { return isStopping; }
    const WebRoot* webRoot() const override { return web.get(); }
    Dispatcher& dispatcher() override { return *dispatch; }
    std::uint64_t nextConnectionId() override { return connectionIds.fetch_add(1); }

    void runOn(std::size_t home, Task task) override {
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

    void opened(const std::shared_ptr<WsSession>& session) override {
        std::lock_guard lock(liveMutex);
        live.emplace(session.get(), session);
    }
    void closed(WsSession* session) override {
        {
            std::lock_guard lock(liveMutex);
            live.erase(session);
        }
        liveChanged.notify_all();
    }

    std::string metricsText() override {
        std::string out;
        std::size_t connections = 0;
        {
            std::lock_guard lock(liveMutex);
            connections = live.size();
        }
        writeSample(out, "tebrun_connections", "gauge", "Open WebSocket connections.",
                    static_cast<double>(connections));
        writeSample(out, "tebrun_sockets", "gauge", "Open sockets, HTTP ones before their upgrade included.",
                    static_cast<double>(listener ? listener->openConnections() : 0));
        writeSample(out, "tebrun_requests_waiting", "gauge",
                    "Requests waiting on the service (a commit, password work).",
                    static_cast<double>(dispatch->inFlight().count()));
        writeSample(out, "tebrun_requests_answered_total", "counter", "Requests answered.",
                    static_cast<double>(dispatch->answered()));
        dispatch->metrics().write(out);
        const StorageStats written = storage->stats();
        writeSample(out, "tebrun_commits_total", "counter", "Transactions committed.",
                    static_cast<double>(written.commits));
        writeSample(out, "tebrun_writes_total", "counter", "Records in committed transactions.",
                    static_cast<double>(written.writes));
        storage->batchSizes().write(out, "tebrun_commit_batch_size", "Operations per committed transaction.");
        return out;
    }

    // The connections still registered, held so that none goes while the caller works on them.
    std::vector<std::shared_ptr<WsSession>> liveSessions() {
        std::vector<std::shared_ptr<WsSession>> sessions;
        std::lock_guard lock(liveMutex);
        for (auto& [ptr, weak] : live)
            if (auto session = weak.lock()) sessions.push_back(std::move(session));
        return sessions;
    }

    // Undoes a start that failed half-way.
    void scheduleUpkeep() {
        if (config_.upkeepInterval.count() <= 0) return;
        upkeep->expires_after(config_.upkeepInterval);
        upkeep->async_wait([this](boost::system::error_code ec) {
            if (ec || isStopping) return;
            service->tick();
            scheduleUpkeep();
        });
    }

    // Every connection is a descriptor, and the storage and the listener need a few more: a
    // total cap above what the process may open would turn into failing accepts.
    void fitConnectionsToDescriptors() {
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return;
        const std::size_t reserve = 64;
        const std::size_t usable = files.rlim_cur > reserve ? static_cast<std::size_t>(files.rlim_cur) - reserve : 1;
        if (limits_.maxConnections == 0 || limits_.maxConnections > usable) {
            logLine("info", {{"what", "connection cap fitted to the descriptor limit"},
                             {"maxConnections", std::to_string(usable)}});
            limits_.maxConnections = usable;
        }
    }

    Result<std::uint16_t> abandon(Failure why) {
        listener.reset();
        web.reset();
        dispatch.reset();
        service.reset();
        storage.reset();
        contexts.clear();
        return why;
    }
};

thread_local Server::Impl* Server::Impl::collecting = nullptr;

// [SECTION] Server

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

Server::~Server() { stop(); }

Result<std::uint16_t> Server::start(const std::string& address, std::uint16_t port) {
    Impl& s = *impl_;
    if (s.started) return makeError(protocol::ErrorCode::kInternal, "server already started");
    const ServerConfig& config = s.config_;
    if (!config.webRoot.empty()) {
        auto web = WebRoot::open(config.webRoot, config.web);
        if (!web) return makeError(protocol::ErrorCode::kInternal, web.error());
        s.web = std::move(web).value();
    }
    auto opened = openDatabase(config.dbPath, config.service.clock());
    if (!opened) return makeError(protocol::ErrorCode::kInternal, opened.error());
    s.storage = std::move(opened).value();
    if (config.service.cluster && !s.storage->shared())
        return s.abandon(makeError(protocol::ErrorCode::kInternal,
                                   "several nodes (--cluster) need a PostgreSQL database (--db postgresql://...); "
                                   "a SQLite file serves one server only"));
    s.service = std::make_unique<GameService>(*s.storage, config.service);
    if (auto loaded = s.service->load(); !loaded)
        return s.abandon(makeError(protocol::ErrorCode::kInternal, loaded.error()));
    s.dispatch = std::make_unique<Dispatcher>(
        *s.service, Dispatcher::Limits{config.maxRequestsPerSecond, config.requestBurst, config.rateClock});
    s.service->setPushSink(s.dispatch.get());
    // From here on, what the other nodes commit joins this one's state (what they committed
    // since the state was read included).
    if (config.service.cluster)
        s.storage->follow([service = s.service.get()](std::vector<OutboxRow>& rows) { service->applyRemote(rows); },
                          config.service.outboxKeepMs * 1000);
    const std::size_t loops = static_cast<std::size_t>(std::max(1, config.threads));
    s.collected.assign(loops, {});
    s.storage->setCallbackScope(
        [&s] {
            Impl::collecting = &s;
            s.service->beginCommitted();
        },
        [&s] {
            s.service->endCommitted();
            Impl::collecting = nullptr;
            s.handOver();
        });

    s.contexts.clear();
    std::vector<net::io_context*> loopPointers;
    for (std::size_t i = 0; i < loops; ++i) {
        s.contexts.push_back(std::make_unique<net::io_context>(1));
        loopPointers.push_back(s.contexts.back().get());
    }
    s.fitConnectionsToDescriptors();
    s.listener = std::make_unique<Listener>(s, loopPointers);
    auto bound = s.listener->listen(address, port);
    if (!bound) return s.abandon(bound.error());
    s.boundPort = bound.value();
    s.started = true;
    s.work.clear();
    for (auto& context : s.contexts) s.work.push_back(net::make_work_guard(*context));
    s.listener->accept();
    s.upkeep = std::make_unique<net::steady_timer>(*s.contexts.front());
    s.scheduleUpkeep();
    for (auto& context : s.contexts) s.threads.emplace_back([c = context.get()] { c->run(); });
    logLine("info", {{"what", "listening"},
                     {"address", address},
                     {"port", std::to_string(s.boundPort)},
                     {"db", printableDbAddress(config.dbPath)},
                     {"webRoot", s.web ? s.web->folder().string() : std::string("none")}});
    return s.boundPort;
}

void Server::stop() {
    Impl& s = *impl_;
    if (!s.started) return;
    s.started = false;
    s.isStopping = true;
    net::post(*s.contexts.front(), [&s] {
        s.listener->close();
        s.upkeep->cancel();
    });
    // Password work still queued is refused at once; only the checks already running finish.
    s.service->refuseQueued();
    // Answer what is in flight (a reply waits for its durable commit), then close connections.
    s.dispatch->inFlight().waitIdle(s.config_.drainTimeout);
    for (auto& session : s.liveSessions()) session->shutdown();
    {
        std::unique_lock lock(s.liveMutex);
        s.liveChanged.wait_for(lock, std::chrono::seconds(2), [&s] { return s.live.empty(); });
    }
    s.work.clear();
    for (auto& context : s.contexts) context->stop();
    for (auto& t : s.threads) t.join();
    s.threads.clear();
    for (auto& session : s.liveSessions()) session->cutAfterStop();
    s.service->stop();
    s.storage->close();
    // What the stopped loops still hold (a connection still in its HTTP upgrade, replies posted
    // after the stop) goes with them, closing its sockets; nothing posts to them any more.
    s.listener.reset();
    s.upkeep.reset();
    s.contexts.clear();
    StorageStats written = s.storage->stats();
    logLine("info", {{"what", "stopped"},
                     {"requests", std::to_string(s.dispatch->answered())},
                     {"writes", std::to_string(written.writes)},
                     {"commits", std::to_string(written.commits)}});
}

std::uint16_t Server::port() const { return impl_->boundPort; }

ServerStats Server::stats() const {
    std::lock_guard lock(impl_->liveMutex);
    return ServerStats{impl_->live.size(), impl_->listener ? impl_->listener->openConnections() : 0,
                       impl_->dispatch ? impl_->dispatch->answered() : 0,
                       impl_->dispatch ? impl_->dispatch->inFlight().count() : 0};
}

}  // namespace server
