// Duels stored in the database: a server killed (SIGKILL) mid-duel and started again on the same
// database finishes the duel, and so does the other node of a cluster; steps taken on two nodes
// at once are settled by the stored row, so every player hears a duel's outcome exactly once
// (the game moves its duel points on that push). Every node keeps a copy of every challenge, so
// a duel whose players were all on a node that is gone goes on on another.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "tests/server/ChildServer.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;
using namespace std::chrono_literals;

// A short round, so that a duel nobody reports on is decided within the test's seconds.
constexpr I kRoundMs = 2500;
constexpr I kGraceMs = 1000;

std::vector<std::string> flags(bool cluster) {
    std::vector<std::string> f{"--max-signups-per-address", "0",
                               "--duel-round-ms",           std::to_string(kRoundMs),
                               "--duel-gone-grace-ms",      std::to_string(kGraceMs)};
    if (cluster) f.push_back("--cluster");
    return f;
}

const protocol::ErrorReply* failure(const std::optional<protocol::Reply>& r) {
    return r ? std::get_if<protocol::ErrorReply>(&r->body) : nullptr;
}

template <class T>
bool is(const std::optional<protocol::Push>& push, const std::string& id) {
    const T* p = push ? std::get_if<T>(&*push) : nullptr;
    return p && p->challengeId == id;
}

bool isOutcome(const protocol::Push& p) {
    return std::holds_alternative<protocol::ChallengeWon>(p) || std::holds_alternative<protocol::ChallengeLost>(p) ||
           std::holds_alternative<protocol::ChallengeDrawn>(p);
}

// A player: their account and their connection (opened again after a server is gone).
struct Player {
    protocol::SessionReply account;
    std::unique_ptr<TestClient> client;

    static Player signUp(std::uint16_t port, const std::string& name) {
        Player p{{}, std::make_unique<TestClient>(port)};
        auto r = p.client->call(protocol::Register{name, "D " + name, "pw-12345"});
        auto* s = r ? std::get_if<protocol::SessionReply>(&r->body) : nullptr;
        EXPECT_NE(s, nullptr) << "register " << name;
        if (s) p.account = *s;
        return p;
    }
    // Back on `port` with the session: true once resumed (a node may not have heard of it yet).
    bool resumeOn(std::uint16_t port) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            client = std::make_unique<TestClient>(port);
            auto r = client->call(protocol::Resume{account.session});
            if (r && std::holds_alternative<protocol::SessionReply>(r->body)) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    std::optional<protocol::Reply> call(protocol::RequestBody body) { return client->call(std::move(body)); }
    // The pushes so far: a round trip first, so that whatever was sent before is read.
    std::vector<protocol::Push> pushes() {
        client->call(protocol::AccountDetails{});
        std::vector<protocol::Push> out;
        while (client->queuedPushes() > 0)
            if (auto p = client->nextPush()) out.push_back(*p);
        return out;
    }
    std::vector<protocol::Push> outcomes() {
        std::vector<protocol::Push> out = pushes();
        std::erase_if(out, [](const protocol::Push& p) { return !isOutcome(p); });
        return out;
    }
};

// Creates a challenge, tried again while the node has not heard of the invited player yet.
std::string challenge(Player& from, const Player& to, const std::string& endTime = "9999-12-31T23:59:59Z") {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto r = from.call(protocol::CreateChallenge{"duel", "PRIVATE", {to.account.userId}, 1, 1, endTime, true});
        if (!r) return "";
        if (auto* c = std::get_if<protocol::CreateChallengeReply>(&r->body)) return c->challengeInstanceId;
        std::this_thread::sleep_for(20ms);
    }
    return "";
}

// A running duel between the two, with their best distances in: `a` 2, `b` 5 (`a` wins at the
// deadline).
std::string runningDuel(Player& a, Player& b) {
    EXPECT_FALSE(failure(a.call(protocol::LogEvent{"chalP", {{"p", I{2}}}})));
    EXPECT_FALSE(failure(b.call(protocol::LogEvent{"chalP", {{"p", I{5}}}})));
    const std::string id = challenge(a, b);
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(is<protocol::ChallengeIssued>(b.client->nextPush(), id));
    auto accepted = b.call(protocol::AcceptChallenge{id});
    EXPECT_TRUE(accepted && std::holds_alternative<protocol::AcceptChallengeReply>(accepted->body));
    EXPECT_TRUE(is<protocol::ChallengeStarted>(a.client->nextPush(), id));
    EXPECT_TRUE(is<protocol::ChallengeStarted>(b.client->nextPush(), id));
    return id;
}

// Waits until the player has heard of the duel's outcome, up to `within`.
std::vector<protocol::Push> outcomesWithin(Player& p, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    std::vector<protocol::Push> seen;
    while (seen.empty() && std::chrono::steady_clock::now() < deadline) {
        seen = p.outcomes();
        if (seen.empty()) std::this_thread::sleep_for(100ms);
    }
    return seen;
}

class DurableDuels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!db_.skip().empty()) GTEST_SKIP() << db_.skip();
        ASSERT_TRUE(db_.problem().empty()) << db_.problem();
    }
    bool sqliteRun() const { return !db_.postgres(); }
    LogCapture quiet_;
    TempDir dir_;
    TestDatabase db_{dir_.path()};
};

TEST_F(DurableDuels, AServerKilledMidDuelFinishesItOnceAfterItsRestart) {
    struct Case {
        const char* name;
        bool reportAfterRestart;  // else nobody reports and the deadline decides
    };
    int n = 0;
    for (const Case tc : {Case{"a result after the restart", true}, Case{"nobody reports: the deadline", false}}) {
        SCOPED_TRACE(tc.name);
        const std::string tag = std::to_string(n++);
        auto server = std::make_unique<ChildServer>(db_.address(), flags(false));
        ASSERT_NE(server->port(), 0);
        Player alice = Player::signUp(server->port(), "alice" + tag), bob = Player::signUp(server->port(), "bob" + tag);
        const std::string id = runningDuel(alice, bob);

        server->kill9();
        server = std::make_unique<ChildServer>(db_.address(), flags(false));
        ASSERT_NE(server->port(), 0) << "the server did not start again";
        ASSERT_TRUE(alice.resumeOn(server->port()));
        ASSERT_TRUE(bob.resumeOn(server->port()));

        if (tc.reportAfterRestart) {
            auto won = bob.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{4}}, {"kacY", I{0}}}});
            ASSERT_TRUE(won);
            EXPECT_EQ(failure(won), nullptr) << "the restarted server does not know the running duel";
        }
        auto forAlice = outcomesWithin(alice, std::chrono::milliseconds(kRoundMs + 3000));
        auto forBob = outcomesWithin(bob, 2s);
        ASSERT_EQ(forAlice.size(), 1u);
        ASSERT_EQ(forBob.size(), 1u);
        if (tc.reportAfterRestart) {
            EXPECT_TRUE(is<protocol::ChallengeWon>(forBob[0], id));
            EXPECT_TRUE(is<protocol::ChallengeLost>(forAlice[0], id));
        } else {
            EXPECT_TRUE(is<protocol::ChallengeWon>(forAlice[0], id)) << "the smaller best distance wins";
            ASSERT_TRUE(is<protocol::ChallengeLost>(forBob[0], id));
            EXPECT_EQ(std::get<protocol::ChallengeLost>(forBob[0]).scriptData.getLong("kacY"), 2);
        }
        auto late = alice.call(protocol::LogEvent{"chalDraw", {{"challengeID", id}}});
        ASSERT_NE(failure(late), nullptr);
        EXPECT_EQ(failure(late)->code, protocol::ErrorCode::kChallengeEnded);

        // Its restarted self, once more, pays nothing again: the stored duel is over.
        server->kill9();
        server = std::make_unique<ChildServer>(db_.address(), flags(false));
        ASSERT_TRUE(alice.resumeOn(server->port()));
        ASSERT_TRUE(bob.resumeOn(server->port()));
        std::this_thread::sleep_for(std::chrono::milliseconds(kRoundMs / 2));
        EXPECT_TRUE(alice.outcomes().empty());
        EXPECT_TRUE(bob.outcomes().empty());
        late = bob.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{1}}, {"kacY", I{0}}}});
        ASSERT_NE(failure(late), nullptr);
        EXPECT_EQ(failure(late)->code, protocol::ErrorCode::kChallengeEnded);
    }
}

TEST_F(DurableDuels, TheNodeHoldingADuelKilledTheOtherNodeDecidesItOnce) {
    if (sqliteRun()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    ChildServer one(db_.address(), flags(true));
    auto two = std::make_unique<ChildServer>(db_.address(), flags(true));
    ASSERT_NE(one.port(), 0);
    ASSERT_NE(two->port(), 0);
    Player alice = Player::signUp(one.port(), "alice"), bob = Player::signUp(two->port(), "bob");
    // Bob accepts on node 2, which holds the duel (and would decide it at its deadline).
    const std::string id = runningDuel(alice, bob);
    two->kill9();

    // Bob comes back on node 1; nobody reports; node 1 decides the duel by its deadline rule.
    ASSERT_TRUE(bob.resumeOn(one.port()));
    auto forAlice = outcomesWithin(alice, std::chrono::milliseconds(kRoundMs + kGraceMs + 3000));
    auto forBob = outcomesWithin(bob, 2s);
    ASSERT_EQ(forAlice.size(), 1u);
    ASSERT_EQ(forBob.size(), 1u);
    EXPECT_TRUE(is<protocol::ChallengeWon>(forAlice[0], id));
    EXPECT_TRUE(is<protocol::ChallengeLost>(forBob[0], id));

    // Node 2 back on the same database: the duel is over there too, and nothing comes again.
    two = std::make_unique<ChildServer>(db_.address(), flags(true));
    ASSERT_TRUE(bob.resumeOn(two->port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(kRoundMs / 2));
    auto late = bob.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{1}}, {"kacY", I{0}}}});
    ASSERT_NE(failure(late), nullptr);
    EXPECT_EQ(failure(late)->code, protocol::ErrorCode::kChallengeEnded);
    EXPECT_TRUE(alice.outcomes().empty());
    EXPECT_TRUE(bob.outcomes().empty());
}

TEST_F(DurableDuels, ADuelOfTwoPlayersOfAKilledNodeIsDecidedOnceOnTheOther) {
    if (sqliteRun()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    struct Case {
        const char* name;
        bool reportOnTheOther;  // else nobody reports and the other node's deadline decides
    };
    int n = 0;
    for (const Case tc : {Case{"a result on the other node", true}, Case{"nobody reports: the deadline", false}}) {
        SCOPED_TRACE(tc.name);
        const std::string tag = std::to_string(n++);
        auto one = std::make_unique<ChildServer>(db_.address(), flags(true));
        ChildServer two(db_.address(), flags(true));
        ASSERT_NE(one->port(), 0);
        ASSERT_NE(two.port(), 0);
        // Both on node 1: no push for the duel ever goes to node 2, only the steps' own rows.
        Player alice = Player::signUp(one->port(), "alice" + tag), bob = Player::signUp(one->port(), "bob" + tag);
        const std::string id = runningDuel(alice, bob);
        std::this_thread::sleep_for(200ms);  // node 2 reads the rows of the accept (within milliseconds)
        one->kill9();

        ASSERT_TRUE(alice.resumeOn(two.port()));
        ASSERT_TRUE(bob.resumeOn(two.port()));
        if (tc.reportOnTheOther) {
            auto won = bob.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{4}}, {"kacY", I{0}}}});
            ASSERT_TRUE(won);
            EXPECT_EQ(failure(won), nullptr) << "node 2 does not know the duel of node 1's players";
        }
        auto forAlice = outcomesWithin(alice, std::chrono::milliseconds(kRoundMs + kGraceMs + 3000));
        auto forBob = outcomesWithin(bob, 2s);
        std::this_thread::sleep_for(200ms);  // anything sent twice would be on its way by now
        for (auto& p : alice.outcomes()) forAlice.push_back(p);
        for (auto& p : bob.outcomes()) forBob.push_back(p);
        ASSERT_EQ(forAlice.size(), 1u);
        ASSERT_EQ(forBob.size(), 1u);
        if (tc.reportOnTheOther) {
            EXPECT_TRUE(is<protocol::ChallengeWon>(forBob[0], id));
            EXPECT_TRUE(is<protocol::ChallengeLost>(forAlice[0], id));
        } else {
            EXPECT_TRUE(is<protocol::ChallengeWon>(forAlice[0], id)) << "the smaller best distance wins";
            EXPECT_TRUE(is<protocol::ChallengeLost>(forBob[0], id));
        }
        auto late = alice.call(protocol::LogEvent{"chalDraw", {{"challengeID", id}}});
        ASSERT_NE(failure(late), nullptr);
        EXPECT_EQ(failure(late)->code, protocol::ErrorCode::kChallengeEnded);
    }
}

TEST_F(DurableDuels, AnOutcomeForAPlayerOnAnotherNodeIsCommittedWithTheDuelsEnd) {
    if (sqliteRun()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    auto one = std::make_unique<ChildServer>(db_.address(), flags(true));
    ChildServer two(db_.address(), flags(true));
    ASSERT_NE(one->port(), 0);
    ASSERT_NE(two.port(), 0);
    Player alice = Player::signUp(one->port(), "alice"), bob = Player::signUp(two.port(), "bob");
    const std::string id = runningDuel(alice, bob);
    // Alice's result ends the duel on node 1, which is killed as soon as it answers: Bob's
    // outcome went with the duel's end, not in a later transaction of node 1.
    auto won = alice.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{3}}, {"kacY", I{0}}}});
    ASSERT_EQ(failure(won), nullptr);
    one->kill9();
    auto forBob = outcomesWithin(bob, 5s);
    std::this_thread::sleep_for(200ms);  // anything sent twice would be on its way by now
    for (auto& p : bob.outcomes()) forBob.push_back(p);
    ASSERT_EQ(forBob.size(), 1u);
    EXPECT_TRUE(is<protocol::ChallengeLost>(forBob[0], id));
    const std::string row =
        "SELECT count(*) FROM outbox WHERE position('" + id + "' in convert_from(body, 'UTF8')) > 0";
    EXPECT_EQ(db_.query(row + " AND position('\"ended\"' in convert_from(body, 'UTF8')) > 0 AND position('" +
                        std::string(protocol::ChallengeLost::kType) + "' in convert_from(body, 'UTF8')) > 0"),
              std::optional<std::string>("1"))
        << "the outcome push is not in the outbox row of the duel's end";
}

TEST_F(DurableDuels, BothResultsAtOnceOnTwoNodesEndTheDuelOnce) {
    if (sqliteRun()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    ChildServer one(db_.address(), flags(true)), two(db_.address(), flags(true));
    ASSERT_NE(one.port(), 0);
    ASSERT_NE(two.port(), 0);
    Player alice = Player::signUp(one.port(), "alice"), bob = Player::signUp(two.port(), "bob");
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("duel " + std::to_string(round));
        const std::string id = runningDuel(alice, bob);
        const protocol::LogEvent result{"chalEv", {{"challengeid", id}, {"kacS", I{3}}, {"kacY", I{0}}}};
        const I fromAlice = alice.client->sendOnly(result), fromBob = bob.client->sendOnly(result);
        auto a = alice.client->waitReply(fromAlice), b = bob.client->waitReply(fromBob);
        ASSERT_TRUE(a && b);
        ASSERT_NE(failure(a) == nullptr, failure(b) == nullptr) << "exactly one result counts";
        const protocol::ErrorReply* refused = failure(a) ? failure(a) : failure(b);
        EXPECT_EQ(refused->code, protocol::ErrorCode::kChallengeEnded);
        const bool aliceWon = failure(a) == nullptr;
        auto forAlice = outcomesWithin(alice, 5s), forBob = outcomesWithin(bob, 5s);
        std::this_thread::sleep_for(200ms);  // anything sent twice would be on its way by now
        for (auto& p : alice.outcomes()) forAlice.push_back(p);
        for (auto& p : bob.outcomes()) forBob.push_back(p);
        ASSERT_EQ(forAlice.size(), 1u);
        ASSERT_EQ(forBob.size(), 1u);
        EXPECT_EQ(std::holds_alternative<protocol::ChallengeWon>(forAlice[0]), aliceWon);
        EXPECT_EQ(std::holds_alternative<protocol::ChallengeWon>(forBob[0]), !aliceWon);
    }
}

// An ISO-8601 UTC time `ms` from now.
std::string isoIn(std::chrono::milliseconds ms) {
    const std::time_t at = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + ms);
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

TEST_F(DurableDuels, AnInvitationFromAnotherNodeEndsThereAtItsOwnEndTime) {
    if (sqliteRun()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    // The answer window is long: only the invitation's own end can withdraw it in the test's time.
    std::vector<std::string> long_ = flags(true);
    long_.insert(long_.end(), {"--challenge-answer-ms", "60000"});
    auto one = std::make_unique<ChildServer>(db_.address(), long_);
    ChildServer two(db_.address(), long_);
    ASSERT_NE(one->port(), 0);
    ASSERT_NE(two.port(), 0);
    Player alice = Player::signUp(one->port(), "alice"), bob = Player::signUp(two.port(), "bob");
    const std::string id = challenge(alice, bob, isoIn(2s));
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(is<protocol::ChallengeIssued>(bob.client->nextPush(), id));
    one->kill9();  // the challenger's node cannot withdraw it: Bob's must, at its end
    EXPECT_TRUE(is<protocol::ChallengeWithdrawn>(bob.client->nextPush(), id)) << "not withdrawn at its end time";
    auto late = bob.call(protocol::AcceptChallenge{id});
    ASSERT_NE(failure(late), nullptr);
    EXPECT_EQ(failure(late)->code, protocol::ErrorCode::kChallengeEnded);
    EXPECT_EQ(bob.client->queuedPushes(), 0u) << "withdrawn more than once";
}

TEST_F(DurableDuels, AWithdrawalOnOneNodeRacingAnAcceptOnTheOtherHasOneWinner) {
    if (sqliteRun()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    ChildServer one(db_.address(), flags(true)), two(db_.address(), flags(true));
    ASSERT_NE(one.port(), 0);
    ASSERT_NE(two.port(), 0);
    Player alice = Player::signUp(one.port(), "alice"), bob = Player::signUp(two.port(), "bob");
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round > 0) {
            ASSERT_TRUE(alice.resumeOn(one.port()));
        }
        const std::string id = challenge(alice, bob);
        ASSERT_TRUE(is<protocol::ChallengeIssued>(bob.client->nextPush(), id));
        // Alice's connection goes (her unanswered challenge is withdrawn) as Bob accepts.
        const I asked = bob.client->sendOnly(protocol::AcceptChallenge{id});
        alice.client->abort();
        auto answer = bob.client->waitReply(asked);
        ASSERT_TRUE(answer);
        auto next = bob.client->nextPush();
        ASSERT_TRUE(next);
        const auto result =
            bob.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{2}}, {"kacY", I{0}}}});
        if (failure(answer) == nullptr) {
            EXPECT_TRUE(is<protocol::ChallengeStarted>(next, id));
            EXPECT_EQ(failure(result), nullptr) << "the accepted duel does not run on Bob's node";
            EXPECT_TRUE(is<protocol::ChallengeWon>(bob.client->nextPush(), id));
        } else {
            EXPECT_EQ(failure(answer)->code, protocol::ErrorCode::kChallengeEnded);
            EXPECT_TRUE(is<protocol::ChallengeWithdrawn>(next, id));
            ASSERT_NE(failure(result), nullptr) << "a withdrawn challenge runs on Bob's node";
            EXPECT_EQ(failure(result)->code, protocol::ErrorCode::kChallengeEnded);
        }
        std::this_thread::sleep_for(100ms);
        for (auto& p : bob.pushes()) ADD_FAILURE() << "one more push: " << protocol::typeName(p);
    }
}

}  // namespace
}  // namespace servertest
