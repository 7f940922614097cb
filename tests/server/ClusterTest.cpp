// Several tebrun-server processes on one PostgreSQL database: a player on one node challenges a
// player on the other and the duel plays out; what a player commits on one node shows on the
// other; a node that lost its database connection catches up and delivers nothing twice.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "server/storage/Database.hpp"
#include "tests/server/ChildServer.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;
using namespace std::chrono_literals;

const std::vector<std::string> kNodeFlags{"--cluster", "--max-signups-per-address", "0"};

class Cluster : public ::testing::Test {
protected:
    void SetUp() override {
        if (!db_.skip().empty()) GTEST_SKIP() << db_.skip();
        ASSERT_TRUE(db_.problem().empty()) << db_.problem();
        if (!db_.postgres()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
        one_ = std::make_unique<ChildServer>(db_.address(), kNodeFlags);
        two_ = std::make_unique<ChildServer>(db_.address(), kNodeFlags);
        ASSERT_NE(one_->port(), 0) << "node 1 did not start";
        ASSERT_NE(two_->port(), 0) << "node 2 did not start";
    }

    static protocol::SessionReply signUp(TestClient& c, const std::string& name) {
        auto r = c.call(protocol::Register{name, "D " + name, "pw-12345"});
        auto* s = r ? std::get_if<protocol::SessionReply>(&r->body) : nullptr;
        EXPECT_NE(s, nullptr) << "register " << name;
        return s ? *s : protocol::SessionReply{};
    }

    // Creates a challenge from `from` to `to`, tried again while the node has not heard of the
    // invited player yet (their sign-up reaches it through the outbox).
    static std::string challenge(TestClient& from, const std::string& to) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto r = from.call(protocol::CreateChallenge{"duel", "PRIVATE", {to}, 1, 1, "9999-12-31T23:59:59Z", true});
            if (!r) return "";
            if (auto* c = std::get_if<protocol::CreateChallengeReply>(&r->body)) return c->challengeInstanceId;
            std::this_thread::sleep_for(20ms);
        }
        return "";
    }

    LogCapture quiet_;
    TempDir dir_;
    TestDatabase db_{dir_.path()};
    std::unique_ptr<ChildServer> one_, two_;
};

template <class T>
bool is(const std::optional<protocol::Push>& push, const std::string& id) {
    const T* p = push ? std::get_if<T>(&*push) : nullptr;
    return p && p->challengeId == id;
}

TEST_F(Cluster, PlayersOnTwoNodesPlayADuel) {
    TestClient alice(one_->port()), bob(two_->port());
    const auto a = signUp(alice, "alice");
    const auto b = signUp(bob, "bob");

    const std::string id = challenge(alice, b.userId);
    ASSERT_FALSE(id.empty()) << "node 1 never heard of a player who signed up on node 2";
    auto issued = bob.nextPush();
    ASSERT_TRUE(is<protocol::ChallengeIssued>(issued, id));
    EXPECT_EQ(std::get<protocol::ChallengeIssued>(*issued).challengerId, a.userId);
    EXPECT_EQ(std::get<protocol::ChallengeIssued>(*issued).who, "D alice");

    auto accepted = bob.call(protocol::AcceptChallenge{id});
    ASSERT_TRUE(accepted && std::holds_alternative<protocol::AcceptChallengeReply>(accepted->body))
        << "node 2 does not know the challenge node 1 made";
    EXPECT_TRUE(is<protocol::ChallengeStarted>(bob.nextPush(), id));
    EXPECT_TRUE(is<protocol::ChallengeStarted>(alice.nextPush(), id));

    auto won = alice.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{2}}, {"kacY", I{7}}}});
    ASSERT_TRUE(won && std::holds_alternative<protocol::LogEventReply>(won->body))
        << "node 1 does not see the duel running that node 2 started";
    EXPECT_TRUE(is<protocol::ChallengeWon>(alice.nextPush(), id));
    auto lost = bob.nextPush();
    ASSERT_TRUE(is<protocol::ChallengeLost>(lost, id));
    EXPECT_EQ(std::get<protocol::ChallengeLost>(*lost).scriptData.getLong("kacY"), 7);

    // The duel ended on node 2 as well: a second result is refused there, and nothing came twice.
    auto late = bob.call(protocol::LogEvent{"chalDraw", {{"challengeID", id}}});
    ASSERT_TRUE(late);
    auto* error = std::get_if<protocol::ErrorReply>(&late->body);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, protocol::ErrorCode::kChallengeEnded);
    EXPECT_EQ(bob.queuedPushes(), 0u);
    EXPECT_EQ(alice.queuedPushes(), 0u);
}

TEST_F(Cluster, WhatAPlayerCommitsOnOneNodeShowsOnTheOther) {
    TestClient onOne(one_->port());
    const auto carol = signUp(onOne, "carol");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(onOne.call(protocol::LogEvent{"addPre", {{"pre", I{10}}}}));
    ASSERT_TRUE(onOne.call(protocol::LogEvent{"bp", {{"p", I{1234}}}}));

    // The session opened on node 1 resumes on node 2, which shows the wallet and the board.
    TestClient onTwo(two_->port());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    protocol::AccountDetailsReply details;
    while (std::chrono::steady_clock::now() < deadline) {
        auto r = onTwo.call(protocol::Resume{carol.session});
        if (r && std::holds_alternative<protocol::SessionReply>(r->body)) {
            auto d = onTwo.call(protocol::AccountDetails{});
            if (d && std::holds_alternative<protocol::AccountDetailsReply>(d->body))
                details = std::get<protocol::AccountDetailsReply>(d->body);
            if (details.currency1 == 5 + 30) break;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(details.currency1, 5 + 30);
    auto board = onTwo.call(protocol::LeaderboardEntries{{"bp"}, std::nullopt});
    ASSERT_TRUE(board);
    auto* entries = std::get_if<protocol::LeaderboardEntriesReply>(&board->body);
    ASSERT_NE(entries, nullptr);
    ASSERT_TRUE(entries->entries.contains("bp"));
    EXPECT_EQ(entries->entries.at("bp").values.getLong("p"), 1234);
}

TEST_F(Cluster, ANodeThatLostItsDatabaseCatchesUpAndDeliversNothingTwice) {
    TestClient alice(one_->port()), bob(two_->port());
    signUp(alice, "alice2");
    const auto b = signUp(bob, "bob2");
    const std::string first = challenge(alice, b.userId);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(is<protocol::ChallengeIssued>(bob.nextPush(), first));

    // Both nodes' outbox connections are cut: what is committed until they are back wakes nobody.
    EXPECT_EQ(db_.query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                        " WHERE application_name = 'tebrun-server outbox' AND datname = current_database()"),
              std::optional<std::string>("2"))
        << db_.problem();
    auto declined = bob.call(protocol::DeclineChallenge{first});
    ASSERT_TRUE(declined && std::holds_alternative<protocol::DeclineChallengeReply>(declined->body));
    const std::string second = challenge(alice, b.userId);
    ASSERT_FALSE(second.empty());

    EXPECT_TRUE(is<protocol::ChallengeDeclined>(alice.nextPush(), first));
    EXPECT_TRUE(is<protocol::ChallengeIssued>(bob.nextPush(), second));
    // A third one shows that the wake-ups work again, and that nothing before it comes twice.
    auto withdrawnBy = bob.call(protocol::DeclineChallenge{second});
    ASSERT_TRUE(withdrawnBy);
    const std::string third = challenge(alice, b.userId);
    EXPECT_TRUE(is<protocol::ChallengeDeclined>(alice.nextPush(), second));
    EXPECT_TRUE(is<protocol::ChallengeIssued>(bob.nextPush(), third));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(bob.call(protocol::Hello{1}));  // reads whatever else was pushed meanwhile
    ASSERT_TRUE(alice.call(protocol::Hello{1}));
    EXPECT_EQ(bob.queuedPushes(), 0u);
    EXPECT_EQ(alice.queuedPushes(), 0u);
}

// The daily set takes one result per player and day, also when the player sends it to both
// nodes at once: the database's key on the entry decides, not each node's own look.
TEST_F(Cluster, ADailyResultSentToTwoNodesAtOnceCountsOnce) {
    for (int player = 0; player < 6; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        TestClient onOne(one_->port());
        const auto account = signUp(onOne, "daily" + std::to_string(player));
        TestClient onTwo(two_->port());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        bool resumed = false;
        while (!resumed && std::chrono::steady_clock::now() < deadline) {
            auto r = onTwo.call(protocol::Resume{account.session});
            resumed = r && std::holds_alternative<protocol::SessionReply>(r->body);
            if (!resumed) std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(resumed);
        auto hello = onOne.call(protocol::Hello{1});
        ASSERT_TRUE(hello && std::holds_alternative<protocol::HelloReply>(hello->body));
        const I day = std::get<protocol::HelloReply>(hello->body).serverTime / (24 * 3600 * 1000);
        const I a = onOne.sendOnly(protocol::LogEvent{"daily", {{"day", day}, {"p", I{100}}}});
        const I b = onTwo.sendOnly(protocol::LogEvent{"daily", {{"day", day}, {"p", I{200}}}});
        auto fromOne = onOne.waitReply(a), fromTwo = onTwo.waitReply(b);
        ASSERT_TRUE(fromOne && fromTwo);
        const bool oneCounted = !errorOf(*fromOne), twoCounted = !errorOf(*fromTwo);
        ASSERT_NE(oneCounted, twoCounted) << "a daily result counts exactly once";
        const protocol::Reply& refused = oneCounted ? *fromTwo : *fromOne;
        EXPECT_EQ(errorOf(refused), protocol::ErrorCode::kBadRequest);
        EXPECT_EQ(std::get<protocol::ErrorReply>(refused.body).message, "today's daily result is in already");
        const auto stored = db_.query("SELECT vals FROM board_entries WHERE board LIKE 'daily.%' AND user_id = '" +
                                      account.userId + "'");
        EXPECT_EQ(stored, std::optional<std::string>(oneCounted ? R"({"p":100})" : R"({"p":200})"));
    }
}

TEST_F(Cluster, OldOutboxRowsArePruned) {
    auto pruning =
        std::make_unique<ChildServer>(db_.address(), std::vector<std::string>{"--cluster", "--outbox-keep-ms", "1000"});
    ASSERT_NE(pruning->port(), 0);
    TestClient c(one_->port());
    signUp(c, "dave");
    ASSERT_TRUE(c.call(protocol::LogEvent{"addPre", {{"pre", I{1}}}}));
    ASSERT_NE(db_.query("SELECT count(*) FROM outbox"), std::optional<std::string>("0"));
    const auto before = db_.query("SELECT max(seq) FROM outbox");
    ASSERT_TRUE(before && !before->empty());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (db_.query("SELECT count(*) FROM outbox") != std::optional<std::string>("0") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(db_.query("SELECT count(*) FROM outbox"), std::optional<std::string>("0"));
    // The node numbers its next row past the pruned ones: a row made later never reuses a number.
    ASSERT_TRUE(c.call(protocol::LogEvent{"addPre", {{"pre", I{1}}}}));
    const auto next = db_.query("SELECT min(seq) FROM outbox");
    ASSERT_TRUE(next && !next->empty()) << "the row was pruned before it was seen";
    EXPECT_GT(std::stoll(*next), std::stoll(*before));
}

// A node's follower on rows of two other nodes: what they committed before it loaded its state is
// not handed on, what they committed after it is, once each, each node's in its order and all of
// them in the order they were made, whether read on a wake-up or caught up after a lost
// connection.
TEST(OutboxFollower, CatchesUpOnSeveralNodesRowsAndHandsNothingOnTwice) {
    LogCapture quiet;
    TempDir dir;
    TestDatabase db(dir.path());
    if (!db.skip().empty()) GTEST_SKIP() << db.skip();
    ASSERT_TRUE(db.problem().empty()) << db.problem();
    if (!db.postgres()) GTEST_SKIP() << "the outbox is PostgreSQL's; this is the SQLite run";
    auto open = [&] {
        auto s = server::openDatabase(db.address(), 0);
        EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
        return s.ok() ? std::move(s.value()) : nullptr;
    };
    auto x = open(), y = open(), follower = open();
    ASSERT_TRUE(x && y && follower);
    auto write = [](server::EngineStorage& node, const std::string& body) {
        std::promise<bool> durable;
        auto answer = durable.get_future();
        std::vector<server::WriteRecord> records{server::OutboxRecord{"u_far", "push", body, 1}};
        if (!node.submit("u_far", std::move(records),
                         [&](bool ok, std::vector<server::WriteRecord>&) { durable.set_value(ok); }))
            return false;
        return answer.get();
    };
    std::mutex mutex;
    std::vector<std::string> handed;
    auto handedOn = [&](std::size_t n) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (handed.size() >= n || std::chrono::steady_clock::now() > deadline) return handed;
            }
            std::this_thread::sleep_for(10ms);
        }
    };

    ASSERT_TRUE(write(*x, "x0") && write(*y, "y0"));
    ASSERT_TRUE(follower->load().ok());
    auto z = open();  // a node the loaded state knows nothing of
    ASSERT_TRUE(z);
    for (const char* body : {"x1", "y1", "z1", "x2", "y2"})
        ASSERT_TRUE(write(body[0] == 'x' ? *x : body[0] == 'y' ? *y : *z, body));
    ASSERT_TRUE(follower->follow(
        [&](std::vector<server::OutboxRow>& rows) {
            std::lock_guard lock(mutex);
            for (const server::OutboxRow& row : rows) handed.push_back(row.body);
        },
        600'000'000));
    using List = std::vector<std::string>;
    EXPECT_EQ(handedOn(5), (List{"x1", "y1", "z1", "x2", "y2"})) << "caught up at start";

    ASSERT_TRUE(write(*x, "x3"));
    EXPECT_EQ(handedOn(6), (List{"x1", "y1", "z1", "x2", "y2", "x3"})) << "woken";

    EXPECT_EQ(db.query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                       " WHERE application_name = 'tebrun-server outbox' AND datname = current_database()"),
              std::optional<std::string>("1"))
        << db.problem();
    ASSERT_TRUE(write(*y, "y3") && write(*x, "x4"));
    EXPECT_EQ(handedOn(8), (List{"x1", "y1", "z1", "x2", "y2", "x3", "y3", "x4"})) << "after the lost connection";

    ASSERT_TRUE(write(*y, "y4"));
    EXPECT_EQ(handedOn(9), (List{"x1", "y1", "z1", "x2", "y2", "x3", "y3", "x4", "y4"})) << "woken again";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(handedOn(0).size(), 9u) << "nothing twice";
    follower->close();
    for (auto* node : {x.get(), y.get(), z.get()}) node->close();
}

// A node's board entries and wallets from other nodes' rows carry their version (the row's count
// of committed updates): an update that comes late never overwrites a newer one.
TEST(RemoteState, ALateUpdateNeverOverwritesANewerOne) {
    LogCapture quiet;
    TempDir dir;
    auto storage = server::openDatabase(dir.path() + "/node.sqlite", 0);
    ASSERT_TRUE(storage.ok()) << storage.error();
    server::ServiceConfig config;
    config.cluster = true;
    server::GameService service(*storage.value(), config);
    ASSERT_TRUE(service.load().ok());
    auto entry = [](std::int64_t version, I p) {
        return server::OutboxRow{"u_far",
                                 "state",
                                 R"([{"t":"entry","user":"u_far","board":"bp","k1":)" + std::to_string(p) +
                                     R"(,"k2":0,"seq":1,"vals":"{\"p\":)" + std::to_string(p) + R"(}"}])",
                                 0,
                                 {version}};
    };
    std::vector<server::OutboxRow> signUp{
        {"u_far",
         "state",
         R"([{"t":"account","user":"u_far","name":"far","display":"Far","hash":"-","c1":5,"c2":0,)"
         R"("stamps":[0,0,0,0],"created":0}])",
         0,
         {}}};
    service.applyRemote(signUp);
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, I>> updates;  // (version, points) in the order they come
        I shown;
    };
    const Case cases[] = {
        {"in order", {{2, 100}, {3, 300}}, 300},
        {"a late one after a newer", {{5, 500}, {4, 400}}, 500},
        {"the same version again", {{6, 600}, {6, 650}}, 600},
        {"a newer one after a late one", {{7, 700}, {6, 100}, {8, 800}}, 800},
    };
    for (const Case& c : cases) {
        for (auto [version, points] : c.updates) {
            std::vector<server::OutboxRow> rows{entry(version, points)};
            service.applyRemote(rows);
        }
        auto shown = service.leaderboardEntries("u_far", protocol::LeaderboardEntries{{"bp"}, std::nullopt});
        ASSERT_TRUE(shown.ok()) << c.name;
        ASSERT_TRUE(shown.value().entries.contains("bp")) << c.name;
        EXPECT_EQ(shown.value().entries.at("bp").values.getLong("p"), c.shown) << c.name;
    }
    // The wallet by the same rule (the day stamps and the reward day are versioned alike).
    auto wallet = [](std::int64_t version, I lives) {
        return server::OutboxRow{"u_far",
                                 "state",
                                 R"([{"t":"wallet","user":"u_far","c1":)" + std::to_string(lives) + R"(,"c2":0}])",
                                 0,
                                 {version}};
    };
    for (const Case& c : cases) {
        for (auto [version, lives] : c.updates) {
            std::vector<server::OutboxRow> rows{wallet(version, lives)};
            service.applyRemote(rows);
        }
        auto details = service.accountDetails("u_far");
        ASSERT_TRUE(details.ok()) << c.name;
        EXPECT_EQ(details.value().currency1, c.shown) << "wallet, " << c.name;
    }
}

// Storage that answers each operation only when the test says so, with the versions the database
// gave its records.
class HeldStorage : public server::Storage {
public:
    base::Result<server::LoadedState> load() override { return server::LoadedState{}; }
    bool submit(std::string, std::vector<server::WriteRecord> records, server::WriteDone done) override {
        held_.push_back({std::move(records), std::move(done)});
        return true;
    }
    void dropQueued(const std::string&) override {}
    void close() override {}
    // Commits the oldest operation held, its entries and wallets at `version`; false if none is held.
    bool commit(std::int64_t version) {
        if (held_.empty()) return false;
        auto [records, done] = std::move(held_.front());
        held_.erase(held_.begin());
        for (const server::WriteRecord& record : records) {
            if (const auto* e = std::get_if<server::EntryRecord>(&record)) e->version = version;
            if (const auto* w = std::get_if<server::WalletRecord>(&record)) w->version = version;
        }
        done(true, records);
        return true;
    }

private:
    std::vector<std::pair<std::vector<server::WriteRecord>, server::WriteDone>> held_;
};

// A node's own commit of an entry or a wallet answered after another node's later update of it
// came in: the later one stays, as in the database.
TEST(RemoteState, AnOwnCommitAnsweredLateNeverOverwritesANewerUpdate) {
    LogCapture quiet;
    HeldStorage storage;
    server::ServiceConfig config;
    config.cluster = true;
    server::GameService service(storage, config);
    ASSERT_TRUE(service.load().ok());
    std::vector<server::OutboxRow> signUp{
        {"u_near",
         "state",
         R"([{"t":"account","user":"u_near","name":"near","display":"Near","hash":"-","c1":5,"c2":0,)"
         R"("stamps":[0,0,0,0],"created":0}])",
         0,
         {}}};
    service.applyRemote(signUp);
    auto shown = [&] {
        auto r = service.leaderboardEntries("u_near", protocol::LeaderboardEntries{{"bp"}, std::nullopt});
        return r.ok() && r.value().entries.contains("bp") ? r.value().entries.at("bp").values.getLong("p") : -1;
    };
    int answered = 0;
    auto event = [&](I p) {
        service.logEvent("u_near", protocol::LogEvent{"bp", {{"p", p}}},
                         [&](server::Result<protocol::LogEventReply> r) { answered += r.ok() ? 1 : 0; });
    };

    event(100);  // committed as the entry's 5th update...
    std::vector<server::OutboxRow> later{{"u_near",
                                          "state",
                                          R"([{"t":"entry","user":"u_near","board":"bp","k1":600,"k2":0,"seq":1,)"
                                          R"("vals":"{\"p\":600}"}])",
                                          0,
                                          {6}}};
    service.applyRemote(later);  // ...the 6th, from another node, read before the 5th is answered
    ASSERT_TRUE(storage.commit(5));
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(shown(), 600);

    event(700);
    ASSERT_TRUE(storage.commit(7));
    EXPECT_EQ(shown(), 700);

    // The wallet alike: lives added here, committed as the account's 8th update, answered after
    // the 9th from another node.
    service.logEvent("u_near", protocol::LogEvent{"addPre", {{"pre", I{10}}}},
                     [&](server::Result<protocol::LogEventReply> r) { answered += r.ok() ? 1 : 0; });
    std::vector<server::OutboxRow> wallet{
        {"u_near", "state", R"([{"t":"wallet","user":"u_near","c1":42,"c2":0}])", 0, {9}}};
    service.applyRemote(wallet);
    ASSERT_TRUE(storage.commit(8));
    EXPECT_EQ(answered, 3);
    auto details = service.accountDetails("u_near");
    ASSERT_TRUE(details.ok());
    EXPECT_EQ(details.value().currency1, 42);
}

// On SQLite there is one server per file: asking for several says so at start.
TEST(ClusterOnSqlite, IsRefusedWithTheReason) {
    LogCapture quiet;
    TempDir dir;
    server::ServerConfig config;
    config.dbPath = dir.path() + "/one.sqlite";
    config.service.cluster = true;
    server::Server node(config);
    auto started = node.start("127.0.0.1", 0);
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().message.find("PostgreSQL"), std::string::npos) << started.error().message;
}

}  // namespace
}  // namespace servertest
