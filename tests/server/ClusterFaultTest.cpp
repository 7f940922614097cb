// Faults of a two-node service on one PostgreSQL: a node killed (SIGKILL) mid-duel, and the
// database stopped for a few seconds under both nodes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/server/ChildServer.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;
using namespace std::chrono_literals;

const std::vector<std::string> kNodeFlags{"--cluster", "--max-signups-per-address", "0"};

protocol::SessionReply signUp(TestClient& c, const std::string& name) {
    auto r = c.call(protocol::Register{name, "D " + name, "pw-12345"});
    auto* s = r ? std::get_if<protocol::SessionReply>(&r->body) : nullptr;
    EXPECT_NE(s, nullptr) << "register " << name;
    return s ? *s : protocol::SessionReply{};
}

std::string challenge(TestClient& from, const std::string& to) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        auto r = from.call(protocol::CreateChallenge{"duel", "PRIVATE", {to}, 1, 1, "9999-12-31T23:59:59Z", true});
        if (!r) return "";
        if (auto* c = std::get_if<protocol::CreateChallengeReply>(&r->body)) return c->challengeInstanceId;
        std::this_thread::sleep_for(20ms);
    }
    return "";
}

const protocol::ErrorReply* errorOf(const std::optional<protocol::Reply>& r) {
    return r ? std::get_if<protocol::ErrorReply>(&r->body) : nullptr;
}

I lives(TestClient& c) {
    auto d = c.call(protocol::AccountDetails{});
    auto* details = d ? std::get_if<protocol::AccountDetailsReply>(&d->body) : nullptr;
    return details ? details->currency1 : -1;
}

template <class T>
bool is(const std::optional<protocol::Push>& push, const std::string& id) {
    const T* p = push ? std::get_if<T>(&*push) : nullptr;
    return p && p->challengeId == id;
}

class ClusterFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!db_.skip().empty()) GTEST_SKIP() << db_.skip();
        ASSERT_TRUE(db_.problem().empty()) << db_.problem();
        if (!db_.postgres()) GTEST_SKIP() << "several nodes share a PostgreSQL database; this is the SQLite run";
    }
    LogCapture quiet_;
    TempDir dir_;
    TestDatabase db_{dir_.path()};
};

TEST_F(ClusterFaults, ANodeKilledMidDuelLeavesTheOtherSideACleanOutcomeAndLosesNothingAcknowledged) {
    ChildServer one(db_.address(), kNodeFlags);
    auto two = std::make_unique<ChildServer>(db_.address(), kNodeFlags);
    ASSERT_NE(one.port(), 0);
    ASSERT_NE(two->port(), 0);
    TestClient alice(one.port());
    auto bob = std::make_unique<TestClient>(two->port());
    signUp(alice, "alice");
    const auto b = signUp(*bob, "bob");
    const std::string id = challenge(alice, b.userId);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(is<protocol::ChallengeIssued>(bob->nextPush(), id));
    ASSERT_TRUE(bob->call(protocol::AcceptChallenge{id}));
    ASSERT_TRUE(is<protocol::ChallengeStarted>(alice.nextPush(), id));

    // Bob's node stores his changes and dies with the duel running.
    I acknowledged = 0;
    for (int i = 0; i < 20; ++i) {
        auto r = bob->call(protocol::LogEvent{"addPre", {{"pre", I{1}}}});
        if (r && !errorOf(r)) ++acknowledged;
    }
    ASSERT_EQ(acknowledged, 20);
    two->kill9();
    bob.reset();

    // Alice's side plays on: her result ends the duel with a clean outcome.
    auto won = alice.call(protocol::LogEvent{"chalEv", {{"challengeid", id}, {"kacS", I{3}}, {"kacY", I{1}}}});
    ASSERT_TRUE(won);
    EXPECT_EQ(errorOf(won), nullptr);
    EXPECT_TRUE(is<protocol::ChallengeWon>(alice.nextPush(), id));

    // Bob comes back on the node that lived: every acknowledged change is there, the duel is over.
    TestClient back(one.port());
    auto resumed = back.call(protocol::Resume{b.session});
    ASSERT_TRUE(resumed && std::holds_alternative<protocol::SessionReply>(resumed->body));
    EXPECT_EQ(lives(back), 5 + acknowledged);
    auto late = back.call(protocol::LogEvent{"chalDraw", {{"challengeID", id}}});
    ASSERT_NE(errorOf(late), nullptr);
    EXPECT_EQ(errorOf(late)->code, protocol::ErrorCode::kChallengeEnded);
}

// A cluster of its own, which the test stops and starts again under its nodes.
class OwnCluster {
public:
    OwnCluster() {
        const std::string command =
            std::string(TEBRUN_PG_CLUSTER_SCRIPT) + " start --watch " + std::to_string(::getpid()) + " 2>/dev/null";
        if (FILE* out = ::popen(command.c_str(), "r")) {
            char line[512] = {};
            if (std::fgets(line, sizeof line, out)) folder_ = line;
            ::pclose(out);
        }
        while (!folder_.empty() && folder_.back() == '\n') folder_.pop_back();
        std::ifstream address(folder_ + "/address");
        std::getline(address, address_);
    }
    ~OwnCluster() { run("stop"); }
    const std::string& address() const { return address_; }
    bool halt() { return run("halt"); }
    bool resume() { return run("resume"); }

private:
    bool run(const char* what) {
        if (folder_.empty()) return false;
        const std::string command = std::string(TEBRUN_PG_CLUSTER_SCRIPT) + " " + what + " " + folder_;
        return std::system(command.c_str()) == 0;
    }
    std::string folder_, address_;
};

TEST_F(ClusterFaults, ADatabaseStoppedForAWhileFailsRequestsClearlyAndTheNodesRecoverByThemselves) {
    OwnCluster cluster;
    ASSERT_FALSE(cluster.address().empty()) << "no cluster of its own started";
    ChildServer one(cluster.address(), kNodeFlags), two(cluster.address(), kNodeFlags);
    ASSERT_NE(one.port(), 0);
    ASSERT_NE(two.port(), 0);
    TestClient alice(one.port()), bob(two.port());
    signUp(alice, "alice");
    const auto b = signUp(bob, "bob");
    const std::string first = challenge(alice, b.userId);
    ASSERT_TRUE(is<protocol::ChallengeIssued>(bob.nextPush(), first));

    ASSERT_TRUE(cluster.halt());
    auto refused = alice.call(protocol::LogEvent{"addPre", {{"pre", I{1}}}});
    ASSERT_NE(errorOf(refused), nullptr) << "a change was acknowledged with the database stopped";
    EXPECT_EQ(errorOf(refused)->code, protocol::ErrorCode::kInternal);
    EXPECT_EQ(errorOf(refused)->message, "storage failure");
    EXPECT_EQ(lives(alice), 5);  // reads go on from memory
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(cluster.resume());

    // Nobody restarts the nodes: writes succeed again, and pushes cross nodes again.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    bool written = false;
    while (!written && std::chrono::steady_clock::now() < deadline) {
        written = !errorOf(alice.call(protocol::LogEvent{"addPre", {{"pre", I{1}}}}));
        if (!written) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(written) << "node 1 did not recover";
    EXPECT_EQ(lives(alice), 6);
    const std::string second = challenge(alice, b.userId);
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(is<protocol::ChallengeIssued>(bob.nextPush(), second)) << "node 2 did not hear node 1 again";
}

}  // namespace
}  // namespace servertest
