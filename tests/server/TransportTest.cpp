// The connection layer: bad frames, limits, the health check, idle connections, slow readers.

#include <gtest/gtest.h>

#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;

class Transport : public ServerFixture {};

class IdleTransport : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override { c.idleTimeout = std::chrono::milliseconds(600); }
};

// Three sockets from one address, five in all; 300 ms to sign in.
class CappedTransport : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.maxConnectionsPerAddress = 3;
        c.maxConnections = 5;
        c.signInWithin = std::chrono::milliseconds(300);
    }
};

// Sixteen KiB of unsent replies pause a connection's reading.
class SmallQueueTransport : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override { c.maxQueuedBytes = 16 * 1024; }
};

// Five requests at once, then ten a second, on a clock the test moves.
class RateLimitedTransport : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.maxRequestsPerSecond = 10;
        c.requestBurst = 5;
        c.rateClock = [this] { return rateMs_.load(); };
    }
    std::atomic<I> rateMs_{0};
};

// Error frame fields of a raw reply.
std::pair<I, std::string> errorFields(const std::string& frame) {
    const auto v = nlohmann::json::parse(frame, nullptr, /*allow_exceptions=*/false);
    if (!v.is_object() || !v.contains("error")) return {-1, ""};
    return {v.at("id").get<I>(), v.at("error").at("code").get<std::string>()};
}

TEST_F(Transport, BadFramesGetAnErrorAndTheConnectionStays) {
    auto c = client();
    registerOn(*c, "framer");
    struct Case {
        std::string name;
        std::string frame;
        bool text;
        I id;
        std::string code;
    };
    const std::vector<Case> cases{
        {"not JSON", "{\"id\": 3, \"type\"", true, 0, "bad_request"},
        {"no id", R"({"type":"hello","version":1})", true, 0, "bad_request"},
        {"unknown type", R"({"id":4,"type":"teleport"})", true, 4, "bad_request"},
        {"missing field", R"({"id":5,"type":"leaderboardData","entryCount":3})", true, 5, "bad_request"},
        {"too large", std::string(70000, ' ') + "{}", true, 0, "too_large"},
        {"binary frame", R"({"id":6,"type":"hello","version":1})", false, 0, "bad_request"},
        {"array", "[1,2,3]", true, 0, "bad_request"},
    };
    for (const auto& tc : cases) {
        ASSERT_TRUE(c->sendRaw(tc.frame, tc.text)) << tc.name;
        auto reply = c->readRaw();
        ASSERT_TRUE(reply) << tc.name;
        auto [id, code] = errorFields(*reply);
        EXPECT_EQ(id, tc.id) << tc.name << ": " << *reply;
        EXPECT_EQ(code, tc.code) << tc.name << ": " << *reply;
    }
    auto d = c->call(protocol::AccountDetails{});
    ASSERT_TRUE(d);
    EXPECT_TRUE(std::holds_alternative<protocol::AccountDetailsReply>(d->body)) << "still signed in and served";
}

TEST_F(Transport, FuzzedFramesNeverHurtTheServer) {
    auto c = client();
    registerOn(*c, "fuzzer");
    const std::vector<std::string> seeds{
        R"({"id":1,"type":"logEvent","eventKey":"bp","attributes":{"p":5}})",
        R"({"id":2,"type":"leaderboardEntries","shortCodes":["en","dp"],"playerId":"u_1"})",
        R"({"id":3,"type":"createChallenge","challengeShortCode":"ch1","accessType":"PRIVATE","usersToChallenge":["u_x"],"minPlayers":1,"maxPlayers":1,"endTime":"9999-12-31T23:59:59Z","autoStartJoinedChallengeOnMaxPlayers":true})",
        R"({"id":4,"type":"logEvent","eventKey":"chalEv","attributes":{"challengeid":"c","kacS":1,"kacY":0}})",
    };
    std::mt19937 rng(20251222);
    // ASCII only: a text frame that is not UTF-8 fails the WebSocket itself, by the protocol's rules
    const std::string alphabet = "{}[]\":,0123456789-.eE abcxyz\\\x01\x7f";
    for (int i = 0; i < 400; ++i) {
        std::string f = seeds[rng() % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !f.empty(); ++e) {
            std::size_t at = rng() % f.size();
            switch (rng() % 3) {
                case 0:
                    f[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    f.erase(at, 1 + rng() % 3);
                    break;
                default:
                    f.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
            }
        }
        ASSERT_TRUE(c->sendRaw(f)) << "frame " << i;
        auto reply = c->readRaw();
        ASSERT_TRUE(reply) << "no answer to frame " << i << ": " << f;
        const auto v = nlohmann::json::parse(*reply, nullptr, /*allow_exceptions=*/false);
        ASSERT_FALSE(v.is_discarded()) << "the server answered with something that is not JSON: " << *reply;
        ASSERT_TRUE(v.is_object() && v.contains("id")) << *reply;
    }
    auto hello = c->call(protocol::Hello{1});
    ASSERT_TRUE(hello);
    EXPECT_TRUE(std::holds_alternative<protocol::HelloReply>(hello->body));
}

TEST_F(Transport, HealthEndpoint) {
    namespace http = boost::beast::http;
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(5));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    for (const char* target : {"/healthz", "/elsewhere"}) {
        http::request<http::empty_body> req{http::verb::get, target, 11};
        req.set(http::field::host, "127.0.0.1");
        http::write(stream, req);
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(stream, buffer, res);
        if (std::string(target) == "/healthz") {
            EXPECT_EQ(res.result(), http::status::ok);
            EXPECT_EQ(res.body(), "ok");
        } else {
            EXPECT_EQ(res.result(), http::status::not_found);
        }
    }
}

// One GET of `target` on a fresh HTTP connection.
std::pair<unsigned, std::string> httpGet(std::uint16_t port, const char* target) {
    namespace http = boost::beast::http;
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(5));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> req{http::verb::get, target, 11};
    req.set(http::field::host, "127.0.0.1");
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return {res.result_int(), res.body()};
}

// The value of the sample named exactly `series` (name and labels) in a metrics text; -1 if absent.
double sample(const std::string& text, const std::string& series) {
    std::size_t at = 0;
    while ((at = text.find(series + " ", at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') return std::stod(text.substr(at + series.size() + 1));
        at += series.size();
    }
    return -1;
}

TEST_F(Transport, MetricsCountWhatTheServerDoes) {
    auto [status, before] = httpGet(port_, "/metrics");
    ASSERT_EQ(status, 200u);
    // Every line is a comment or `series value`, with each series named once.
    std::istringstream lines(before);
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) continue;
        const auto space = line.rfind(' ');
        ASSERT_NE(space, std::string::npos) << line;
        EXPECT_NO_THROW((void)std::stod(line.substr(space + 1))) << line;
        EXPECT_TRUE(seen.insert(line.substr(0, space)).second) << "twice: " << line;
    }

    auto a = client();
    auto b = client();
    const auto invited = registerOn(*a, "metrics-a");
    registerOn(*b, "metrics-b");
    ASSERT_TRUE(
        b->call(protocol::CreateChallenge{"ch", "PRIVATE", {invited.userId}, 1, 1, "9999-12-31T23:59:59Z", true}));
    ASSERT_TRUE(a->nextPush());
    auto unknown = event(*a, "no-such-event", {});
    ASSERT_TRUE(unknown);
    auto stranger = client();
    ASSERT_TRUE(stranger->call(protocol::AccountDetails{}));  // not signed in

    auto [again, after] = httpGet(port_, "/metrics");
    ASSERT_EQ(again, 200u);
    struct Moved {
        const char* series;
        double by;  // at least
    };
    const Moved table[] = {
        {"tebrun_connections", 3},
        {"tebrun_requests_total{type=\"register\"}", 2},
        {"tebrun_requests_total{type=\"createChallenge\"}", 1},
        {"tebrun_requests_total{type=\"logEvent\"}", 1},
        {"tebrun_errors_total{code=\"unknown_event\"}", 1},
        {"tebrun_errors_total{code=\"unauthenticated\"}", 1},
        {"tebrun_request_duration_seconds_count", 5},
        {"tebrun_request_duration_seconds_bucket{le=\"+Inf\"}", 5},
        {"tebrun_commit_batch_size_count", 1},
        {"tebrun_commits_total", 1},
        {"tebrun_push_delivery_lag_seconds_count", 1},
    };
    for (const Moved& m : table) {
        const double was = std::max(0.0, sample(before, m.series)), now = sample(after, m.series);
        EXPECT_GE(now - was, m.by) << m.series;
    }
    // Counters that did not move stay where they were.
    EXPECT_EQ(sample(after, "tebrun_errors_total{code=\"locked\"}"),
              sample(before, "tebrun_errors_total{code=\"locked\"}"));
    // The buckets are cumulative and end at the count.
    EXPECT_LE(sample(after, "tebrun_request_duration_seconds_bucket{le=\"0.001\"}"),
              sample(after, "tebrun_request_duration_seconds_bucket{le=\"5\"}"));
    EXPECT_EQ(sample(after, "tebrun_request_duration_seconds_bucket{le=\"+Inf\"}"),
              sample(after, "tebrun_request_duration_seconds_count"));
}

TEST_F(IdleTransport, SilentPeerIsClosedWhileAnsweringPeerStays) {
    auto answering = client();
    auto answeringAccount = registerOn(*answering, "awake");
    // A peer that never reads never answers the server's pings.
    auto silent = std::make_unique<TestClient>(port_, std::chrono::seconds(5));
    ASSERT_TRUE(silent->connected());
    // The answering peer sends nothing from here on but has a read pending, which answers
    // pings. Once the server has closed the silent one (an idle time-out after the answering
    // peer's last request), a push arrives on the answering one.
    std::thread later([&] {
        if (!logs_.waitFor({"\"connection closed\"", "\"userId\":\"\""})) return;
        auto challenger = client();
        registerOn(*challenger, "caller");
        challenger->call(
            protocol::CreateChallenge{"ch1", "PRIVATE", {answeringAccount.userId}, 1, 1, "9999-12-31T23:59:59Z", true});
    });
    auto push = answering->nextPush();
    later.join();
    ASSERT_TRUE(push.has_value()) << "the answering client was closed: " << answering->lastError().message();
    EXPECT_TRUE(std::holds_alternative<protocol::ChallengeIssued>(*push));
    EXPECT_FALSE(silent->readRaw()) << "the silent connection should have been closed";
}

// A peer that sends faster than it reads is paused, not dropped: it gets every reply, whether
// it pipelines 2,000 writes or full boards (each about 60 KB) without reading for a while.
TEST_F(SmallQueueTransport, PeerThatReadsSlowlyIsPausedAndGetsEveryReply) {
    for (int i = 0; i < 100; ++i) {
        auto c = client();
        registerOn(*c, "poster" + std::to_string(i), "pw-12345", std::string(server::TextLimits{}.maxDisplayName, 'n'));
        auto r = event(*c, "msg",
                       {{"ad", std::string(server::TextLimits{}.maxDisplayName, 'a')},
                        {"bas", std::string(server::TextLimits{}.maxMessageText, 'x')},
                        {"led", I{i}}});
        ASSERT_TRUE(r && !errorOf(*r));
    }
    auto reader = client();
    registerOn(*reader, "reader");
    std::vector<I> writes;
    for (int i = 0; i < 2000; ++i) writes.push_back(reader->sendOnly(protocol::LogEvent{"chalP", {{"p", I{i % 9}}}}));
    for (I id : writes) {
        auto r = reader->waitReply(id);
        ASSERT_TRUE(r) << "dropped after " << id - writes.front() << " replies";
        EXPECT_FALSE(errorOf(*r));
    }
    std::vector<I> boards;
    for (int i = 0; i < 40; ++i) boards.push_back(reader->sendOnly(protocol::LeaderboardData{"msgled", 100}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // not reading meanwhile
    for (I id : boards) {
        auto r = reader->waitReply(id);
        ASSERT_TRUE(r) << "dropped after " << id - boards.front() << " boards";
        auto* board = std::get_if<protocol::LeaderboardDataReply>(&r->body);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->data.size(), 100u) << "a full board of the longest texts fits one frame";
    }
}

// Caps on sockets per address and in all: the sockets over them are closed at once, the
// others (and the health check from elsewhere) are served; a connection that does not sign in
// in time is closed, a signed-in one stays.
TEST_F(CappedTransport, ConnectionsOverTheCapsAreRefused) {
    auto signedIn = client();
    registerOn(*signedIn, "inside");
    std::vector<std::unique_ptr<TestClient>> mine;
    for (int i = 0; i < 2; ++i) mine.push_back(client());
    auto fourth = std::make_unique<TestClient>(port_, std::chrono::seconds(5));
    EXPECT_FALSE(fourth->connected() && fourth->call(protocol::Hello{1})) << "a fourth socket from 127.0.0.1";
    auto other = clientFrom("127.0.0.2");
    auto hello = other->call(protocol::Hello{1});
    ASSERT_TRUE(hello) << "another address is served";
    auto sixth = std::make_unique<TestClient>(port_, std::chrono::seconds(5), "127.0.0.3");
    auto fifth = std::make_unique<TestClient>(port_, std::chrono::seconds(5), "127.0.0.4");
    EXPECT_FALSE(fifth->connected() && sixth->connected()) << "five in all";
    // Unsigned connections are closed after 300 ms; the signed-in one is still served.
    for (auto& c : mine) EXPECT_TRUE(c->closedByServer());
    EXPECT_TRUE(other->closedByServer());
    auto details = signedIn->call(protocol::AccountDetails{});
    ASSERT_TRUE(details);
    EXPECT_TRUE(std::holds_alternative<protocol::AccountDetailsReply>(details->body));
    EXPECT_TRUE(logs_.waitFor({"\"reason\":\"not signed in in time\""}));
}

// A text with a lone surrogate is answered with the request's id; a refused request is logged
// by a bounded prefix of what it carried.
TEST_F(Transport, RefusalsNameTheirIdAndLogLittle) {
    auto c = client();
    registerOn(*c, "odd");
    ASSERT_TRUE(
        c->sendRaw(R"({"id":7,"type":"logEvent","eventKey":"msg","attributes":{"ad":"a\ud800","bas":"b","led":1}})"));
    auto reply = c->readRaw();
    ASSERT_TRUE(reply);
    EXPECT_EQ(errorFields(*reply), (std::pair<I, std::string>{7, "bad_request"})) << *reply;
    ASSERT_TRUE(c->sendRaw(R"({"id":8,"type":"hello","version":1,"x":"\ud83d\ude00"})"));
    reply = c->readRaw();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->find("error"), std::string::npos) << "a proper pair is a character: " << *reply;

    const std::string longKey(20000, 'k');
    auto r = event(*c, longKey, {{"p", I{1}}});
    ASSERT_TRUE(r);
    EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kUnknownEvent);
    server_.reset();
    for (const std::string& line : logs_.lines()) EXPECT_LT(line.size(), 1000u) << line.substr(0, 200);
}

struct FloodResult {
    int ok = 0;
    int limited = 0;
    int other = 0;
};

// Sends `n` lives purchases without waiting, then sorts their replies.
FloodResult flood(TestClient& c, int n) {
    std::vector<I> ids;
    for (int i = 0; i < n; ++i) ids.push_back(c.sendOnly(protocol::LogEvent{"addPre", {{"pre", I{1}}}}));
    FloodResult r;
    for (I id : ids) {
        auto reply = c.waitReply(id);
        if (!reply) {
            ++r.other;
            continue;
        }
        auto code = errorOf(*reply);
        if (!code)
            ++r.ok;
        else if (*code == protocol::ErrorCode::kRateLimited)
            ++r.limited;
        else
            ++r.other;
    }
    return r;
}

TEST_F(RateLimitedTransport, FloodIsRefusedOnItsOwnConnectionAndRecoversAfterWaiting) {
    auto flooder = client();
    registerOn(*flooder, "flooder");  // spends one of the five
    auto calm = client();
    registerOn(*calm, "calm");

    FloodResult first = flood(*flooder, 20);
    EXPECT_EQ(first.ok, 4);
    EXPECT_EQ(first.limited, 16);
    EXPECT_EQ(first.other, 0);
    // Another connection has its own budget, untouched by the flood.
    for (int i = 0; i < 3; ++i) {
        auto r = event(*calm, "dene", {{"g", I{0}}});
        ASSERT_TRUE(r);
        EXPECT_FALSE(errorOf(*r)) << "request " << i << " of the calm client";
    }

    // Waiting refills the flooded connection, which stayed open: 300 ms buys three requests,
    // a long pause no more than the burst.
    rateMs_ += 300;
    FloodResult second = flood(*flooder, 5);
    EXPECT_EQ(second.ok, 3);
    EXPECT_EQ(second.limited, 2);
    rateMs_ += 60'000;
    FloodResult third = flood(*flooder, 8);
    EXPECT_EQ(third.ok, 5);
    EXPECT_EQ(third.limited, 3);

    // Only the accepted purchases were applied.
    rateMs_ += 1000;
    EXPECT_EQ(details(*flooder).currency1, 5 + first.ok + second.ok + third.ok);
    // One log line each time refusing starts, not one per refused request.
    int lines = 0;
    for (const std::string& line : logs_.lines())
        if (line.find("\"what\":\"rate limited\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 3);
}

TEST_F(Transport, StopAnswersRequestsInFlight) {
    auto c = client();
    registerOn(*c, "stopper");
    std::vector<I> ids;
    const auto purchase = [&] { ids.push_back(c->sendOnly(protocol::LogEvent{"addPre", {{"pre", I{1}}}})); };
    // The first answer shows the server at work (a fixed pause could end, on a busy machine,
    // before it had read anything); the rest are sent right before the stop, so some are in
    // flight when it begins.
    for (int i = 0; i < 10; ++i) purchase();
    auto first = c->waitReply(ids.front());
    ASSERT_TRUE(first);
    EXPECT_FALSE(errorOf(*first));
    for (int i = 0; i < 40; ++i) purchase();
    server_->stop();
    int answered = 1;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        auto r = c->waitReply(ids[i]);
        if (!r) break;
        EXPECT_FALSE(errorOf(*r));
        ++answered;
    }
    restartServer();
    auto again = client();
    ASSERT_TRUE(std::holds_alternative<protocol::SessionReply>(
        again->call(protocol::Authenticate{"stopper", "pw-12345"})->body));
    EXPECT_GE(details(*again).currency1, 5 + answered) << "every answered change is stored";
}

// A stopped server leaves no socket open: neither a signed-in peer that is not reading (so the
// close handshake cannot finish) nor a connection that never sent its upgrade request. Each
// peer must see its connection end, not wait for its own deadline.
TEST_F(Transport, StopEndsEveryConnection) {
    auto deaf = client();
    registerOn(*deaf, "deaf");
    net::io_context ioc;
    tcp::socket mute(ioc);
    mute.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    // accepted and waiting: the server counts its socket
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server_->stats().sockets < 2 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server_->stats().sockets, 2u);

    server_->stop();

    // The close frame the server sent is read first; then the connection must end.
    while (deaf->readRaw()) {
    }
    EXPECT_NE(deaf->lastError(), net::error::timed_out) << deaf->lastError().message();
    std::array<char, 64> buf{};
    std::optional<beast::error_code> ended;
    mute.async_read_some(net::buffer(buf), [&](beast::error_code ec, std::size_t) { ended = ec; });
    ioc.run_for(std::chrono::seconds(5));
    ASSERT_TRUE(ended) << "the connection without a request is still open";
    EXPECT_EQ(*ended, net::error::eof) << ended->message();
}

}  // namespace
}  // namespace servertest
