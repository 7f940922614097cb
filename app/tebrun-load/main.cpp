// tebrun-load: simulated players against a tebrun-server on this machine. Bounded in players,
// time and events; reports events per second (and per server CPU second) and latencies.
//
//   tebrun-load --port 7350 --clients 200 --seconds 10 [--max-events N] [--server-pid PID]
//   tebrun-load --port 7350 --idle 10000 --seconds 20 --server-pid PID   (idle connections, RSS)
//   tebrun-load --ports 7351,7352 --clients 200 --duels 10   (players spread over several nodes:
//                                                             each duel pair on two of them)
//   tebrun-load --port 7350 --clients 1000 --duel-bench 50000 [--server-pid PID]  (duels only, pair
//       by pair until that many are played: duels per second, result-to-result latency)
//   tebrun-load --port 7350 --workload boards --clients 200 --depth 4   (board reads: the top 100
//       of "bp" and the player's own entry, asked together as the leaderboard screen asks them)

#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Attacks.hpp"
#include "protocol/Codec.hpp"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using I = std::int64_t;

namespace {

struct Options {
    std::uint16_t port = 7350;
    std::vector<std::uint16_t> ports;  // several nodes: player i connects to ports[i % size]
    int duels = 1;                     // duels each pair plays one after the other
    int clients = 200;
    double seconds = 10;
    I maxEvents = 2'000'000;  // over all players
    int idle = 0;
    int threads = 2;
    int depth = 1;  // custom events each player keeps in flight
    int serverPid = 0;
    int serverCores = 2;
    std::string password = "load-pw-1";
    std::string attack;
    std::string workload = "events";  // events | boards
    I duelBench = 0;                  // --duel-bench: the players play this many duels in pairs, then the run ends
};

enum class Phase { SignIn, Queries, Duel, Post, Events, Duels, Done };

// One pair of players in the --duel-bench run: the challenger's report time, and how many of the two
// results of the current duel have arrived.
struct DuelPair {
    std::atomic<I> reportedNs{0};
    std::atomic<int> results{0};
    Clock::time_point createdAt;  // written and read on the challenger's strand only
};

I nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

struct Shared {
    Options opt;
    std::string runTag;
    std::atomic<int> phaseDone{0};
    std::atomic<int> failed{0};
    std::atomic<I> events{0};
    std::atomic<I> shortReads{0};  // board reads whose top list was not full or whose own entry was missing
    std::atomic<bool> stopEvents{false};
    std::mutex latencyMutex;
    std::map<std::string, std::vector<std::uint32_t>> latencyUs;  // per phase
    std::vector<std::string> userIds;
    std::atomic<I> duelsLeft{0};
    std::atomic<I> duelsPlayed{0};
    std::vector<std::unique_ptr<DuelPair>> pairs;
    // When the winner of each pair sent their result (steady µs), for the time until the
    // opponent's lost message comes: a push that crosses nodes when the pair is on two.
    std::unique_ptr<std::atomic<I>[]> resultSentUs;
};

I steadyUs() { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count(); }

class Player : public std::enable_shared_from_this<Player> {
public:
    Player(net::io_context& ioc, Shared& shared, int index)
        : shared_(shared), index_(index), ws_(net::make_strand(ioc)) {}

    void start(std::function<void()> connected) {
        connected_ = std::move(connected);
        auto self = shared_from_this();
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(ws_).async_connect(
            tcp::endpoint(net::ip::make_address("127.0.0.1"),
                          shared_.opt.ports.empty()
                              ? shared_.opt.port
                              : shared_.opt.ports[static_cast<std::size_t>(index_) % shared_.opt.ports.size()]),
            [self](beast::error_code ec) {
                if (ec) return self->fail("connect", ec);
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
                beast::get_lowest_layer(self->ws_).expires_never();
                self->ws_.async_handshake("127.0.0.1", "/ws", [self](beast::error_code ec2) {
                    if (ec2) return self->fail("handshake", ec2);
                    self->read();
                    self->connected_();
                });
            });
    }

    void run(Phase phase) {
        net::post(ws_.get_executor(), [self = shared_from_this(), phase] { self->begin(phase); });
    }

    // --duel-bench: the two players of a pair; the challenger (the even one) starts every duel.
    void pairWith(Player* partner, DuelPair* pair, bool challenger) {
        partner_ = partner;
        pair_ = pair;
        challenger_ = challenger;
    }

    void close() {
        net::post(ws_.get_executor(), [self = shared_from_this()] {
            beast::error_code ec;
            beast::get_lowest_layer(self->ws_).socket().close(ec);
        });
    }

private:
    using Handler = std::function<void(const protocol::Reply&)>;

    void fail(const char* what, beast::error_code ec) {
        if (failedOnce_) return;
        failedOnce_ = true;
        if (shared_.failed.fetch_add(1) < 5)
            std::fprintf(stderr, "player %d: %s: %s\n", index_, what, ec.message().c_str());
    }

    void begin(Phase phase) {
        phase_ = phase;
        if (phase == Phase::SignIn) {
            std::string name = "ld" + shared_.runTag + "_" + std::to_string(index_);
            request(protocol::Register{name, "Load " + std::to_string(index_), shared_.opt.password}, "signIn",
                    [this, phase](const protocol::Reply& r) {
                        auto* e = std::get_if<protocol::ErrorReply>(&r.body);
                        if (e && e->code == protocol::ErrorCode::kRateLimited && ++signUpTries_ < 100) {
                            // the server's password queue is full: try again shortly, as a client would
                            auto timer =
                                std::make_shared<net::steady_timer>(ws_.get_executor(), std::chrono::milliseconds(20));
                            timer->async_wait(
                                [self = shared_from_this(), timer, phase](beast::error_code) { self->begin(phase); });
                            return;
                        }
                        if (auto* s = std::get_if<protocol::SessionReply>(&r.body)) userId_ = s->userId;
                        {
                            std::lock_guard lock(shared_.latencyMutex);
                            shared_.userIds[static_cast<std::size_t>(index_)] = userId_;
                        }
                        phaseFinished();
                    });
        } else if (phase == Phase::Queries) {
            queries(0);
        } else if (phase == Phase::Duel) {
            if (index_ % 2 == 0 && index_ + 1 < shared_.opt.clients) {
                std::string opponent;
                {
                    std::lock_guard lock(shared_.latencyMutex);
                    opponent = shared_.userIds[static_cast<std::size_t>(index_ + 1)];
                }
                duelStart_ = Clock::now();
                request(protocol::CreateChallenge{"ch1", "PRIVATE", {opponent}, 1, 1, "9999-12-31T23:59:59Z", true},
                        "duel", [this](const protocol::Reply& r) {
                            auto* e = std::get_if<protocol::ErrorReply>(&r.body);
                            if (e && e->code == protocol::ErrorCode::kNotFound && ++challengeTries_ < 100) {
                                // the opponent signed up on another node, which has not told this one yet
                                auto timer = std::make_shared<net::steady_timer>(ws_.get_executor(),
                                                                                 std::chrono::milliseconds(20));
                                timer->async_wait([self = shared_from_this(), timer](beast::error_code) {
                                    self->begin(Phase::Duel);
                                });
                                return;
                            }
                            if (auto* c = std::get_if<protocol::CreateChallengeReply>(&r.body))
                                challengeId_ = c->challengeInstanceId;
                            else
                                phaseFinished();
                        });
            } else if (index_ % 2 == 0) {
                phaseFinished();  // odd player count: the last one sits the duel out
            }
            // the invited player acts on the issued message
        } else if (phase == Phase::Events) {
            chains_ = shared_.opt.depth;
            for (int i = 0; i < shared_.opt.depth; ++i) shared_.opt.workload == "boards" ? nextRead() : nextEvent();
        } else if (phase == Phase::Post) {
            // On the points board with a score of its own, so that its own entry has a rank.
            request(protocol::LogEvent{"bp", {{"p", I{index_} * 7919 % 1000003}}}, "post",
                    [this](const protocol::Reply&) { phaseFinished(); });
        } else if (phase == Phase::Duels) {
            if (!partner_)
                phaseFinished();  // odd player count: the last one sits the duels out
            else if (challenger_)
                nextDuel();
            // the invited player acts on the pushed messages
        }
    }

    // [SECTION] --duel-bench: the messages of a whole duel, as the two games send them, with the
    // round itself left out (the challenger reports an exact hit as soon as the duel starts)

    void nextDuel() {
        if (shared_.duelsLeft.fetch_sub(1) <= 0) return endDuels();
        pair_->createdAt = Clock::now();
        std::string opponent;
        {
            std::lock_guard lock(shared_.latencyMutex);
            opponent = shared_.userIds[static_cast<std::size_t>(index_ + 1)];
        }
        request(protocol::CreateChallenge{"ch1", "PRIVATE", {opponent}, 1, 1, "9999-12-31T23:59:59Z", true},
                "duel requests", [this](const protocol::Reply& r) {
                    auto* c = std::get_if<protocol::CreateChallengeReply>(&r.body);
                    if (!c) {
                        ++shared_.failed;
                        return endDuels();
                    }
                    challengeId_ = c->challengeInstanceId;
                    request(protocol::LogEvent{"randomNumbers",
                                               {{"r1", I{3}},
                                                {"r2", I{6}},
                                                {"r3", I{4}},
                                                {"r4", I{4}},
                                                {"r5", I{5}},
                                                {"r6", I{56}},
                                                {"rMain", I{149}}}},
                            "duel requests", [](const protocol::Reply&) {});
                });
    }

    void endDuels() {
        phaseFinished();
        partner_->phaseFinished();
    }

    void onDuelPush(const protocol::Push& p) {
        if (auto* issued = std::get_if<protocol::ChallengeIssued>(&p)) {
            challengeId_ = issued->challengeId;
            request(protocol::AcceptChallenge{challengeId_}, "duel requests",
                    [this, from = issued->challengerId](const protocol::Reply& r) {
                        if (!std::holds_alternative<protocol::AcceptChallengeReply>(r.body)) return;
                        request(protocol::LeaderboardEntries{{"randomNumbers"}, from}, "duel requests",
                                [](const protocol::Reply&) {});
                    });
        } else if (std::holds_alternative<protocol::ChallengeStarted>(p)) {
            request(protocol::LogEvent{"chalP", {{"p", I{0}}}}, "duel requests", [this](const protocol::Reply&) {
                if (!challenger_) return;
                pair_->reportedNs = nowNs();
                request(protocol::LogEvent{"chalEv", {{"challengeid", challengeId_}, {"kacS", I{17}}, {"kacY", I{0}}}},
                        "duel requests", [](const protocol::Reply&) {});
            });
        } else if (std::holds_alternative<protocol::ChallengeWon>(p) ||
                   std::holds_alternative<protocol::ChallengeLost>(p)) {
            const bool won = std::holds_alternative<protocol::ChallengeWon>(p);
            const auto us = static_cast<std::uint32_t>((nowNs() - pair_->reportedNs.load()) / 1000);
            latencies_[challenger_ ? "duel own result" : "duel other's result"].push_back(us);
            if (challenger_) {
                const auto whole =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - pair_->createdAt);
                latencies_["duel create to won"].push_back(static_cast<std::uint32_t>(whole.count()));
            }
            duelPoints_ = std::max<I>(0, duelPoints_ + (won ? 50 : -50));
            request(protocol::LogEvent{"dp", {{"p", duelPoints_}}}, "duel requests", [](const protocol::Reply&) {});
            if (pair_->results.fetch_add(1) == 1) {
                // both results are in: the challenger starts the next duel
                pair_->results = 0;
                shared_.duelsPlayed.fetch_add(1);
                Player* challenger = challenger_ ? this : partner_;
                net::post(challenger->ws_.get_executor(),
                          [self = challenger->shared_from_this()] { self->nextDuel(); });
            }
        }
    }

    // One board read: the top 100 and the player's own entry, sent together; the next read
    // follows when both have been answered.
    void nextRead() {
        if (shared_.stopEvents) return chainFinished();
        if (shared_.events.fetch_add(1) >= shared_.opt.maxEvents) {
            shared_.stopEvents = true;
            return chainFinished();
        }
        auto left = std::make_shared<int>(2);
        auto started = Clock::now();
        auto both = [this, left, started] {
            if (--*left > 0) return;
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
            latencies_["board read (both)"].push_back(static_cast<std::uint32_t>(us));
            nextRead();
        };
        request(protocol::LeaderboardData{"bp", 100}, "top 100", [this, both](const protocol::Reply& r) {
            auto* d = std::get_if<protocol::LeaderboardDataReply>(&r.body);
            if (!d || d->data.size() != 100) ++shared_.shortReads;
            both();
        });
        request(protocol::LeaderboardEntries{{"bp"}, std::nullopt}, "own rank", [this, both](const protocol::Reply& r) {
            auto* e = std::get_if<protocol::LeaderboardEntriesReply>(&r.body);
            if (!e || !e->entries.contains("bp")) ++shared_.shortReads;
            both();
        });
    }

    void queries(int step) {
        static const std::vector<protocol::RequestBody> session{
            protocol::LogEvent{"c", {{"p", I{0}}}},
            protocol::AccountDetails{},
            protocol::LeaderboardEntries{{"bp", "dp", "levelLed", "5soru", "300sn"}, std::nullopt},
            protocol::LogEvent{"onlinePlayers", {{"online", I{1}}, {"dp", I{0}}}},
            protocol::LeaderboardData{"onlinePlayers", 16},
            protocol::LeaderboardData{"en", 10},
        };
        if (step == static_cast<int>(session.size())) return phaseFinished();
        request(session[static_cast<std::size_t>(step)], "queries",
                [this, step](const protocol::Reply&) { queries(step + 1); });
    }

    void onPush(const protocol::Push& p) {
        if (phase_ == Phase::Duels) return onDuelPush(p);
        if (auto* issued = std::get_if<protocol::ChallengeIssued>(&p)) {
            challengeId_ = issued->challengeId;
            request(protocol::AcceptChallenge{challengeId_}, "duel", [](const protocol::Reply&) {});
        } else if (std::holds_alternative<protocol::ChallengeStarted>(p)) {
            if (index_ % 2 == 0) {
                shared_.resultSentUs[static_cast<std::size_t>(index_)] = steadyUs();
                request(protocol::LogEvent{"chalEv", {{"challengeid", challengeId_}, {"kacS", I{17}}, {"kacY", I{0}}}},
                        "duel", [](const protocol::Reply&) {});
            }
        } else if (std::holds_alternative<protocol::ChallengeWon>(p) ||
                   std::holds_alternative<protocol::ChallengeLost>(p)) {
            if (index_ % 2 == 0) {
                auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - duelStart_).count();
                std::lock_guard lock(shared_.latencyMutex);
                shared_.latencyUs["duel end-to-end"].push_back(static_cast<std::uint32_t>(us));
            } else {
                const I sent = shared_.resultSentUs[static_cast<std::size_t>(index_ - 1)].load();
                std::lock_guard lock(shared_.latencyMutex);
                shared_.latencyUs[shared_.opt.ports.size() > 1 ? "result push, other node" : "result push"].push_back(
                    static_cast<std::uint32_t>(steadyUs() - sent));
            }
            if (++duelsPlayed_ < shared_.opt.duels && index_ % 2 == 0)
                begin(Phase::Duel);  // the next duel of the pair
            else if (duelsPlayed_ >= shared_.opt.duels)
                phaseFinished();
        }
    }

    void nextEvent() {
        if (shared_.stopEvents) return chainFinished();
        if (shared_.events.fetch_add(1) >= shared_.opt.maxEvents) {
            shared_.stopEvents = true;
            return chainFinished();
        }
        ++counter_;
        I v = counter_ % 1000;
        protocol::LogEvent e;
        switch (counter_ % 8) {
            case 0:
                e = {"c", {{"p", v}}};
                break;
            case 1:
                e = {"bp", {{"p", v * 10}}};
                break;
            case 2:
                e = {"dp", {{"p", v}}};
                break;
            case 3:
                e = {"chalP", {{"p", v % 9}}};
                break;
            case 4:
                e = {"levelLed", {{"lvl", v % 50}, {"levelPuan", v}}};
                break;
            case 5:
                e = {"addPre", {{"pre", I{1}}}};
                break;
            case 6:
                e = {"5soru", {{"p", v}}};
                break;
            default:
                e = {"addS1", {{"s1", I{100}}}};
                break;
        }
        request(std::move(e), "events", [this](const protocol::Reply&) { nextEvent(); });
    }

    void phaseFinished() { shared_.phaseDone.fetch_add(1); }
    void chainFinished() {
        if (--chains_ == 0) phaseFinished();
    }

    void request(protocol::RequestBody body, const char* phaseName, Handler handler) {
        I id = nextId_++;
        pending_[id] = Pending{protocol::typeOf(body), Clock::now(), phaseName, std::move(handler)};
        outbox_.push_back(protocol::encodeRequest(protocol::Request{id, std::move(body)}));
        if (outbox_.size() == 1) write();
    }

    void write() {
        ws_.text(true);
        ws_.async_write(net::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->fail("write", ec);
            self->outbox_.pop_front();
            if (!self->outbox_.empty()) self->write();
        });
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                if (self->phase_ != Phase::Done && ec != net::error::operation_aborted) self->fail("read", ec);
                return;
            }
            std::string frame = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->onFrame(frame);
            self->read();
        });
    }

    void onFrame(const std::string& frame) {
        auto decoded = protocol::decodeServerFrame(frame, [this](I id) -> std::optional<protocol::RequestType> {
            auto it = pending_.find(id);
            if (it == pending_.end()) return std::nullopt;
            return it->second.type;
        });
        if (!decoded.ok()) {
            ++shared_.failed;
            return;
        }
        if (auto* push = std::get_if<protocol::Push>(&decoded.value())) return onPush(*push);
        auto& reply = std::get<protocol::Reply>(decoded.value());
        auto it = pending_.find(reply.id);
        if (it == pending_.end()) return;
        Pending p = std::move(it->second);
        pending_.erase(it);
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - p.sent).count();
        latencies_[p.phase].push_back(static_cast<std::uint32_t>(us));
        if (std::holds_alternative<protocol::ErrorReply>(reply.body) && errors_++ < 3)
            std::fprintf(stderr, "player %d: error reply: %s\n", index_,
                         std::get<protocol::ErrorReply>(reply.body).message.c_str());
        if (latencies_[p.phase].size() >= 4096) flushLatencies();
        p.handler(reply);
    }

public:
    void flushLatencies() {
        std::lock_guard lock(shared_.latencyMutex);
        for (auto& [k, v] : latencies_) shared_.latencyUs[k].insert(shared_.latencyUs[k].end(), v.begin(), v.end());
        latencies_.clear();
    }
    void flush() {
        std::promise<void> done;
        auto f = done.get_future();
        net::post(ws_.get_executor(), [this, &done] {
            phase_ = Phase::Done;
            flushLatencies();
            done.set_value();
        });
        f.wait();
    }

private:
    struct Pending {
        protocol::RequestType type;
        Clock::time_point sent;
        const char* phase;
        Handler handler;
    };
    Shared& shared_;
    int index_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::map<I, Pending> pending_;
    std::map<std::string, std::vector<std::uint32_t>> latencies_;
    std::function<void()> connected_;
    Phase phase_ = Phase::SignIn;
    I nextId_ = 1;
    I counter_ = 0;
    int errors_ = 0;
    int signUpTries_ = 0;
    int duelsPlayed_ = 0;
    int challengeTries_ = 0;
    int chains_ = 0;
    bool failedOnce_ = false;
    std::string userId_, challengeId_;
    Clock::time_point duelStart_;
    Player* partner_ = nullptr;
    DuelPair* pair_ = nullptr;
    bool challenger_ = false;
    I duelPoints_ = 0;
};

double cpuSeconds(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKiB(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool waitFor(Shared& s, int count, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (s.phaseDone.load() < count && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s.phaseDone.load() >= count;
}

void report(const std::string& name, std::vector<std::uint32_t> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))] / 1000.0;
    };
    std::printf("  %-20s n=%-9zu p50=%7.2f ms  p99=%7.2f ms  max=%7.2f ms\n", name.c_str(), v.size(), at(0.50),
                at(0.99), v.back() / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each phase's line as it ends, also into a file
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tebrun-load: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (a == "--port")
                opt.port = static_cast<std::uint16_t>(std::stoi(next()));
            else if (a == "--ports") {
                std::stringstream list(next());
                for (std::string port; std::getline(list, port, ',');)
                    opt.ports.push_back(static_cast<std::uint16_t>(std::stoi(port)));
            } else if (a == "--duels")
                opt.duels = std::clamp(std::stoi(next()), 1, 1000);
            else if (a == "--clients")
                opt.clients = std::clamp(std::stoi(next()), 1, 20000);
            else if (a == "--seconds")
                opt.seconds = std::clamp(std::stod(next()), 0.1, 600.0);
            else if (a == "--max-events")
                opt.maxEvents = std::stoll(next());
            else if (a == "--idle")
                opt.idle = std::clamp(std::stoi(next()), 0, 60000);
            else if (a == "--threads")
                opt.threads = std::clamp(std::stoi(next()), 1, 64);
            else if (a == "--depth")
                opt.depth = std::clamp(std::stoi(next()), 1, 32);
            else if (a == "--server-pid")
                opt.serverPid = std::stoi(next());
            else if (a == "--attack")
                opt.attack = next();
            else if (a == "--duel-bench")
                opt.duelBench = std::clamp<I>(std::stoll(next()), 0, 10'000'000);
            else if (a == "--server-cores")
                opt.serverCores = std::max(1, std::stoi(next()));
            else if (a == "--workload") {
                opt.workload = next();
                if (opt.workload != "events" && opt.workload != "boards") throw std::invalid_argument("workload");
            } else {
                std::fprintf(
                    stderr,
                    "usage: tebrun-load [--port N | --ports N,N,...] [--clients N] [--seconds S] [--max-events N]\n"
                    "                   [--idle N] [--duels N]\n"
                    "                   [--threads N] [--depth N] [--server-pid PID] [--server-cores N]\n"
                    "                   [--workload events|boards]\n"
                    "       tebrun-load --port N --clients N --duel-bench N [--threads N] [--server-pid PID]\n"
                    "       tebrun-load --port N --attack challenges|noread|guesses|signups|invitations|"
                    "connections\n"
                    "                   [--seconds S] [--server-pid PID]\n"
                    "Connects to 127.0.0.1 only.\n");
                return 2;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "tebrun-load: bad value for %s\n", a.c_str());
            return 2;
        }
    }
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    if (!opt.attack.empty()) return runAttack(opt.attack, opt.port, opt.seconds, opt.serverPid);

    Shared shared;
    shared.opt = opt;
    shared.runTag = std::to_string(std::chrono::system_clock::now().time_since_epoch().count() % 1000000007);
    net::io_context ioc;
    auto work = net::make_work_guard(ioc);
    std::vector<std::thread> threads;
    for (int t = 0; t < opt.threads; ++t) threads.emplace_back([&] { ioc.run(); });

    const int n = opt.idle > 0 ? opt.idle : opt.clients;
    shared.userIds.resize(static_cast<std::size_t>(n));
    shared.resultSentUs = std::make_unique<std::atomic<I>[]>(static_cast<std::size_t>(n));
    std::vector<std::shared_ptr<Player>> players;
    std::atomic<int> connected{0};
    long rssBefore = opt.serverPid ? rssKiB(opt.serverPid) : -1;
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        players.push_back(std::make_shared<Player>(ioc, shared, i));
        players.back()->start([&] { ++connected; });
        if (i % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // keep the backlog short
    }
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (connected + shared.failed < n && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    double connectS = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("connected %d of %d in %.2f s (%d failed)\n", connected.load(), n, connectS, shared.failed.load());

    auto finish = [&](int code) {
        for (auto& p : players) p->close();
        work.reset();
        ioc.stop();
        for (auto& t : threads) t.join();
        return code;
    };

    if (opt.idle > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (opt.serverPid) {
            long rss = rssKiB(opt.serverPid);
            std::printf("idle connections: %d  server RSS %.1f MiB (before %.1f MiB, %.1f KiB per connection)\n",
                        connected.load(), rss / 1024.0, rssBefore / 1024.0,
                        connected ? static_cast<double>(rss - rssBefore) / connected.load() : 0.0);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(opt.seconds));
        std::printf("after %.0f s: %d connection failures\n", opt.seconds, shared.failed.load());
        if (opt.serverPid) std::printf("server RSS %.1f MiB\n", rssKiB(opt.serverPid) / 1024.0);
        return finish(shared.failed ? 1 : 0);
    }

    auto phase = [&](Phase p, int expected, const char* name) {
        shared.phaseDone = 0;
        auto start = Clock::now();
        for (auto& pl : players) pl->run(p);
        bool ok = waitFor(shared, expected, 120);
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%-8s %s in %.2f s\n", name, ok ? "done" : "TIMED OUT", s);
        return ok;
    };
    const bool boards = opt.workload == "boards";
    if (!phase(Phase::SignIn, n, "sign-in")) return finish(1);
    if (opt.duelBench > 0) {
        for (int i = 0; i + 1 < n; i += 2) {
            shared.pairs.push_back(std::make_unique<DuelPair>());
            players[static_cast<std::size_t>(i)]->pairWith(players[static_cast<std::size_t>(i) + 1].get(),
                                                           shared.pairs.back().get(), true);
            players[static_cast<std::size_t>(i) + 1]->pairWith(players[static_cast<std::size_t>(i)].get(),
                                                               shared.pairs.back().get(), false);
        }
        shared.duelsLeft = opt.duelBench;
        shared.phaseDone = 0;
        double cpu0 = opt.serverPid ? cpuSeconds(opt.serverPid) : 0;
        auto start = Clock::now();
        for (auto& pl : players) pl->run(Phase::Duels);
        const bool ok = waitFor(shared, n, 60 + static_cast<double>(opt.duelBench) * 0.1);
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        double cpu = opt.serverPid ? cpuSeconds(opt.serverPid) - cpu0 : 0;
        for (auto& pl : players) pl->flush();
        const I played = shared.duelsPlayed.load();
        std::printf("duels: %lld played in %.2f s = %.0f duels/s, %zu pairs dueling at once%s\n",
                    static_cast<long long>(played), elapsed, static_cast<double>(played) / elapsed, shared.pairs.size(),
                    ok ? "" : " (TIMED OUT)");
        if (opt.serverPid && cpu > 0)
            std::printf("server CPU %.2f s: %.0f duels per server CPU second\n", cpu,
                        static_cast<double>(played) / cpu);
        std::printf("latency (the challenger's \"chalEv\" sent to each player's result received):\n");
        for (auto& [name, v] : shared.latencyUs) report(name, v);
        std::printf("failures: %d\n", shared.failed.load());
        return finish(ok && !shared.failed && played == opt.duelBench ? 0 : 1);
    }
    if (!phase(Phase::Queries, n, "queries")) return finish(1);
    if (!phase(Phase::Duel, n, "duels")) return finish(1);
    if (boards) {
        if (!phase(Phase::Post, n, "post")) return finish(1);
    } else {
        if (!phase(Phase::Queries, n, "queries")) return finish(1);
        if (!phase(Phase::Duel, n, "duels")) return finish(1);
    }

    shared.phaseDone = 0;
    double cpu0 = opt.serverPid ? cpuSeconds(opt.serverPid) : 0;
    auto start = Clock::now();
    for (auto& pl : players) pl->run(Phase::Events);
    auto stopAt = start + std::chrono::duration<double>(opt.seconds);
    while (Clock::now() < stopAt && !shared.stopEvents) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    shared.stopEvents = true;
    waitFor(shared, n, 30);
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = opt.serverPid ? cpuSeconds(opt.serverPid) - cpu0 : 0;
    for (auto& pl : players) pl->flush();
    std::size_t events = 0;
    {
        std::lock_guard lock(shared.latencyMutex);
        events = boards ? shared.latencyUs["board read (both)"].size() : shared.latencyUs["events"].size();
    }
    if (boards) {
        const double perS = static_cast<double>(events) / elapsed;
        std::printf(
            "board reads: %zu in %.2f s = %.0f reads/s = %.0f requests/s with %d clients, %d in flight each (%.0f "
            "requests/s per server core of %d); %lld short\n",
            events, elapsed, perS, 2 * perS, n, opt.depth, 2 * perS / opt.serverCores, opt.serverCores,
            static_cast<long long>(shared.shortReads.load()));
        if (opt.serverPid && cpu > 0)
            std::printf("server CPU %.2f s: %.0f requests per server CPU second\n", cpu,
                        2 * static_cast<double>(events) / cpu);
        std::printf("latency:\n");
        for (auto& [name, v] : shared.latencyUs) report(name, v);
        std::printf("failures: %d\n", shared.failed.load());
        return finish(shared.failed || shared.shortReads ? 1 : 0);
    }
    std::printf(
        "custom events: %zu in %.2f s = %.0f events/s with %d clients, %d in flight each (%.0f per server core of "
        "%d)\n",
        events, elapsed, static_cast<double>(events) / elapsed, n, opt.depth,
        static_cast<double>(events) / elapsed / opt.serverCores, opt.serverCores);
    if (opt.serverPid && cpu > 0)
        std::printf("server CPU %.2f s: %.0f events per server CPU second\n", cpu, static_cast<double>(events) / cpu);
    std::printf("latency:\n");
    for (auto& [name, v] : shared.latencyUs) report(name, v);
    std::printf("failures: %d\n", shared.failed.load());
    return finish(shared.failed ? 1 : 0);
}
