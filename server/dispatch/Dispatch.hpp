#pragma once
// Between the connections and the service core: a request frame is decoded, admitted (the
// connection's request budget), authorised (signed in, or a request that needs no session),
// handed to the core, and its answer encoded back to the connection. Pushed messages of the
// core go to the connection their player is signed in on.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "protocol/Codec.hpp"
#include "server/core/GameService.hpp"
#include "server/log/Metrics.hpp"

namespace server {

using Task = std::function<void()>;

std::int64_t steadyClockMs();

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

// A connection as dispatch sees it. Its event loop runs everything of it one at a time, so
// the state below is only touched there.
class Peer : public std::enable_shared_from_this<Peer> {
public:
    Peer(std::uint64_t id, std::string address, std::string addressKey, RequestBudget budget)
        : id(id), address(std::move(address)), addressKey(std::move(addressKey)), budget(budget) {}
    virtual ~Peer() = default;

    // Queues a frame to the peer; on the peer's own loop only.
    virtual void reply(std::string frame) = 0;
    // Queues a frame to the peer from any thread.
    virtual void deliver(std::string frame) = 0;
    // Runs a task on the peer's own loop, from any thread.
    virtual void post(Task task) = 0;
    virtual bool closed() const = 0;
    // The connection has no session any more: the time it has to sign in starts anew.
    virtual void signedOut() {}
    // A request that waited on the service has been answered (`waiting` is one less).
    virtual void answeredLater() {}

    const std::uint64_t id;
    const std::string address;
    const std::string addressKey;  // what per-address limits count by (an IPv6 address by its /64)
    std::string userId;            // empty until signed in
    std::string session;           // hash of the session token it signed in with
    std::int64_t signedInUs = 0;   // system clock: pushes another node made before it are not its
    std::uint64_t requests = 0;    // frames received
    std::size_t waiting = 0;       // requests waiting on the service (a commit, password work)
    RequestBudget budget;
    std::uint64_t limited = 0;  // requests refused since the budget last ran out
};

// Requests waiting on the service (a sign-in's password work, a write's commit), so that a
// stopping server can answer them before it closes the connections.
class InFlight {
public:
    void begin() { count_.fetch_add(1); }
    void end() {
        if (count_.fetch_sub(1) == 1 && waiting_.load()) {  // a wake-up only once somebody waits
            std::lock_guard lock(mutex_);
            idle_.notify_all();
        }
    }
    std::uint64_t count() const { return static_cast<std::uint64_t>(std::max<std::int64_t>(0, count_.load())); }
    void waitIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        waiting_ = true;
        idle_.wait_for(lock, limit, [this] { return count_.load() <= 0; });
    }

private:
    std::atomic<std::int64_t> count_{0};
    std::atomic<bool> waiting_{false};
    std::mutex mutex_;
    std::condition_variable idle_;
};

// What dispatch counts for `GET /metrics`: requests by type, error replies by code, the time
// from a request's arrival to its answer, and the time from a push being made to its frame
// being queued on its connection.
struct DispatchMetrics {
    static constexpr std::size_t kTypes = static_cast<std::size_t>(protocol::RequestType::kSignOut) + 1;
    static constexpr std::size_t kCodes = static_cast<std::size_t>(protocol::ErrorCode::kInternal) + 1;
    std::array<std::atomic<std::uint64_t>, kTypes> requests{};
    std::array<std::atomic<std::uint64_t>, kCodes> errors{};
    Histogram latency{latencyBounds()};
    Histogram pushLag{latencyBounds()};
    std::atomic<std::uint64_t> pushesUndelivered{0};  // to a player not connected here

    void write(std::string& out) const;
};

class Dispatcher final : public PushSink {
public:
    struct Limits {
        double maxRequestsPerSecond = 5000;
        double requestBurst = 10000;
        std::function<std::int64_t()> rateClock;  // ms, only differences count
    };
    Dispatcher(GameService& service, Limits limits) : service_(service), limits_(std::move(limits)) {}

    RequestBudget newBudget() const { return {limits_.maxRequestsPerSecond, limits_.requestBurst, rateNow()}; }

    // One request frame from the peer, on its loop.
    void handle(const std::shared_ptr<Peer>& peer, const std::string& frame);
    // Refuses a frame the connection could not take in (too large, not text); logged.
    void refuse(Peer& peer, std::int64_t id, protocol::ErrorCode code, const std::string& message);
    // The peer's connection has closed.
    void left(Peer& peer);
    // A pushed message of the core: to the connection its player is signed in on, if any.
    bool push(const Delivery& delivery) override;
    bool connected(const std::string& userId) const override;

    InFlight& inFlight() { return inFlight_; }
    std::uint64_t answered() const { return answered_.load(); }
    const DispatchMetrics& metrics() const { return metrics_; }

private:
    void handleFrame(const std::shared_ptr<Peer>& peer, const std::string& frame);
    // One handler per request kind: authorised, it calls the core and answers.
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Hello& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Register& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Authenticate& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::Resume& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::AccountDetails& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::LogEvent& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::LeaderboardData& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::LeaderboardEntries& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::CreateChallenge& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::AcceptChallenge& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::DeclineChallenge& request);
    void serve(const std::shared_ptr<Peer>& peer, std::int64_t id, protocol::SignOut& request);

    template <class Body>
    void answer(Peer& peer, std::int64_t id, Result<Body> result);
    // The answer to a request that waited on the core, handed back to the peer's loop.
    template <class Body>
    std::function<void(Result<Body>)> answerLater(const std::shared_ptr<Peer>& peer, std::int64_t id);
    std::function<void(Result<protocol::SessionReply>)> signInLater(const std::shared_ptr<Peer>& peer, std::int64_t id);
    void signIn(const std::shared_ptr<Peer>& peer, std::int64_t id, Result<protocol::SessionReply> result);
    void refuseOverBudget(Peer& peer, std::int64_t id);
    // A request of the peer waits on the service, or no longer does.
    void beginWaiting(Peer& peer);
    void endWaiting(Peer& peer);
    std::int64_t rateNow() const;
    // The request being answered on this thread is: its time from arrival goes to the latency
    // histogram (once; answers of requests that did not arrive through handle() are not timed).
    void timeAnswer();

    // Signed-in users and their connections; the newest connection of a user wins.
    void bind(const std::string& userId, const std::shared_ptr<Peer>& peer);
    bool unbind(const std::string& userId, const Peer* peer);  // true: it was the user's connection

    GameService& service_;
    Limits limits_;
    InFlight inFlight_;
    std::atomic<std::uint64_t> answered_{0};
    DispatchMetrics metrics_;
    mutable std::mutex usersMutex_;
    std::unordered_map<std::string, std::weak_ptr<Peer>> byUser_;
};

}  // namespace server
