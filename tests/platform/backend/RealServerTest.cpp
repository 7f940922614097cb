// The client API end to end: two players through the WebSocket transport against the real
// game-backend service on loopback, with its SQLite file in a temporary folder.

#include "platform/backend/Client.hpp"
#include "platform/backend/WebSocketClient.hpp"

#include "server/Server.hpp"
#include "server/log/Log.hpp"
#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace backend {
namespace {

// One side of the duel: a client on its own connection, and fields that note the messages it
// received. The listeners capture this, so a Player must not move once built; the fixture
// therefore constructs it in place with emplace().
struct Player {
    explicit Player(std::uint16_t port) {
        WebSocketSettings s;
        s.port = port;
        client.emplace(std::make_shared<WebSocketClient>(s));
        client->setLog([](std::string_view) {});
        client->addListener<ChallengeIssuedMessage>([this](const ChallengeIssuedMessage& m) { issued = m; });
        client->addListener<ChallengeStartedMessage>([this](const ChallengeStartedMessage&) { ++started; });
        client->addListener<ChallengeWonMessage>([this](const ChallengeWonMessage&) { won = true; });
        client->addListener<ChallengeLostMessage>([this](const ChallengeLostMessage& m) { lost = m; });
    }
    std::optional<Client> client;
    std::optional<ChallengeIssuedMessage> issued;
    int started = 0;
    bool won = false;
    std::optional<ChallengeLostMessage> lost;
};

class RealServerTest : public ::testing::Test {
protected:
    // The setup is here and not in a constructor because the ASSERT macros return from the
    // function on failure, which a constructor does not allow.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        server::setLogSink([](const std::string&) {});
        server::ServerConfig config;
        config.dbPath = dir.file("server.sqlite");
        config.service.passwordCost = server::PasswordCost::minimal();
        service = std::make_unique<server::Server>(config);
        // Port 0 lets the operating system choose a free port, and start() returns the one it got.
        // Test runs at the same time thus do not compete for a fixed number.
        auto port = service->start("127.0.0.1", 0);
        ASSERT_TRUE(port.ok()) << port.error().message;
        a.emplace(port.value());
        b.emplace(port.value());
    }
    // The players go before the server they are connected to, and the log sink is reset last,
    // after the server has stopped using it. GoogleTest also calls this when SetUp() failed;
    // reset() on a member that was never filled does nothing.
    void TearDown() override {
        a.reset();
        b.reset();
        service.reset();
        server::setLogSink({});
    }

    // Pumps both clients until cond holds or 10 seconds have passed. Both are needed because what
    // one player does may show up as a message at the other. Handlers run inside deliverPending()
    // on this thread, so conditions can read the plain fields of Player without a lock. The clock
    // is the steady one, so a change of the system time does not alter the limit.
    template <class Cond>
    bool pumpUntil(Cond cond) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            a->client->deliverPending();
            b->client->deliverPending();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Sends and waits for the one reply.
    template <class Request>
    typename Request::Response call(Player& p, Request request) {
        std::optional<typename Request::Response> got;
        p.client->send(std::move(request), [&](const typename Request::Response& r) { got = r; });
        EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
        // Without a reply the expectation above has already failed; the default response merely
        // spares callers an empty optional.
        return got.value_or(typename Request::Response{});
    }

    support::TempDir dir{"backend"};
    std::unique_ptr<server::Server> service;
    std::optional<Player> a, b;
};

TEST_F(RealServerTest, SignUpEventsBoardsAndADuelWonByAHit) {
    const auto ayse = call(*a, RegistrationRequest{"ayse", "Ayşe", "pw-12345"});
    ASSERT_FALSE(ayse.hasErrors) << ayse.errorCode;
    const auto bora = call(*b, RegistrationRequest{"bora", "Bora", "pw-45678"});
    ASSERT_FALSE(bora.hasErrors) << bora.errorCode;
    EXPECT_TRUE(call(*b, RegistrationRequest{"ayse", "X", "pw-12345"}).hasErrors);  // name taken

    const auto wrong = call(*a, AuthenticationRequest{"ayse", "nope"});
    EXPECT_TRUE(wrong.hasErrors);
    EXPECT_EQ(wrong.errorCode, "invalid_credentials");

    const auto dene = call(*a, LogEventRequest("dene").setInt("g", 0));
    ASSERT_FALSE(dene.hasErrors) << dene.errorCode;
    EXPECT_GT(dene.scriptData.getLong("g").value_or(0), 20000);  // a day number after 2024

    const auto badType = call(*a, LogEventRequest("bp").setString("p", "1200"));
    EXPECT_TRUE(badType.hasErrors);
    EXPECT_EQ(badType.errorCode, "bad_attribute");

    ASSERT_FALSE(call(*a, LogEventRequest("bp").setInt("p", 1200)).hasErrors);
    const auto own = call(*a, LeaderboardEntriesRequest{{{"bp", "dp"}, {}}});
    ASSERT_FALSE(own.hasErrors) << own.errorCode;
    ASSERT_NE(own.entry("bp"), nullptr);
    EXPECT_EQ(own.entry("bp")->getLong("rank"), 1);
    EXPECT_EQ(own.entry("bp")->getLong("p"), 1200);
    EXPECT_EQ(own.entry("dp"), nullptr);
    const auto board = call(*b, LeaderboardDataRequest{"bp", 10});
    ASSERT_EQ(board.data.size(), 1u);
    EXPECT_EQ(board.data[0].displayName, "Ayşe");
    EXPECT_EQ(board.data[0].userId, ayse.userId);

    const auto created =
        call(*a, CreateChallengeRequest{"ch1", "PRIVATE", {bora.userId}, 1, 1, std::string(kEndOfTime), true});
    ASSERT_FALSE(created.hasErrors) << created.errorCode << " " << created.errorMessage;
    ASSERT_TRUE(pumpUntil([&] { return b->issued.has_value(); }));
    EXPECT_EQ(b->issued->challengeId, created.challengeInstanceId);
    EXPECT_EQ(b->issued->who, "Ayşe");
    EXPECT_EQ(b->issued->challengerId, ayse.userId);

    ASSERT_FALSE(call(*b, AcceptChallengeRequest{created.challengeInstanceId}).hasErrors);
    ASSERT_TRUE(pumpUntil([&] { return a->started == 1 && b->started == 1; }));

    ASSERT_FALSE(call(*a, LogEventRequest("chalEv")
                              .setString("challengeid", created.challengeInstanceId)
                              .setInt("kacS", 12)
                              .setInt("kacY", 0))
                     .hasErrors);
    ASSERT_TRUE(pumpUntil([&] { return a->won && b->lost.has_value(); }));
    EXPECT_EQ(b->lost->scriptData.getInt("kacS"), 12);
    EXPECT_EQ(b->lost->scriptData.getInt("kacY"), 0);

    // The challenge has ended: a second result is refused.
    const auto late = call(*b, LogEventRequest("chalDraw").setString("challengeID", created.challengeInstanceId));
    EXPECT_TRUE(late.hasErrors);
}

TEST_F(RealServerTest, SignedOutTheSessionCannotBeResumed) {
    const auto ayse = call(*a, RegistrationRequest{"ayse", "Ayşe", "pw-12345"});
    ASSERT_FALSE(ayse.hasErrors) << ayse.errorCode;
    const auto out = call(*a, SignOutRequest{});
    ASSERT_FALSE(out.hasErrors) << out.errorCode;
    const auto details = call(*a, AccountDetailsRequest{});
    EXPECT_TRUE(details.hasErrors);
    EXPECT_EQ(details.errorCode, "unauthenticated");
    const auto resumed = call(*b, Ask<protocol::Resume>{ayse.session});
    EXPECT_TRUE(resumed.hasErrors);
    EXPECT_EQ(resumed.errorCode, "invalid_credentials");
}

}  // namespace
}  // namespace backend
