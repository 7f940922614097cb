// Killing the server process (SIGKILL) during a write load loses no acknowledged wallet change.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/server/ChildServer.hpp"
#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;

TEST(Crash, SigkillDuringWritesLosesNoAcknowledgedWalletChange) {
    LogCapture quiet;
    TempDir dir;
    TestDatabase database(dir.path());
    if (!database.skip().empty()) GTEST_SKIP() << database.skip();
    ASSERT_TRUE(database.problem().empty()) << database.problem();
    const std::string db = database.address();
    constexpr int kPlayers = 4;
    std::array<std::atomic<I>, kPlayers> acked{};
    std::array<std::atomic<I>, kPlayers> sent{};
    std::atomic<I> total{0};
    {
        ChildServer child(db);
        ASSERT_NE(child.port(), 0) << "the server process did not start";
        std::vector<std::thread> players;
        std::atomic<int> registered{0};
        for (int p = 0; p < kPlayers; ++p) {
            players.emplace_back([&, p] {
                TestClient c(child.port(), std::chrono::seconds(5));
                auto r = c.call(protocol::Register{"crash" + std::to_string(p), "C", "pw-12345"});
                if (!r || !std::holds_alternative<protocol::SessionReply>(r->body)) return;
                ++registered;
                auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::chrono::steady_clock::now() < deadline) {
                    std::vector<I> ids;
                    for (int i = 0; i < 16; ++i) {
                        ids.push_back(c.sendOnly(protocol::LogEvent{"addPre", {{"pre", I{1}}}}));
                        ++sent[p];
                    }
                    for (I id : ids) {
                        auto reply = c.waitReply(id);
                        if (!reply) return;  // the server is gone
                        if (!errorOf(*reply)) {
                            ++acked[p];
                            ++total;
                        }
                    }
                }
            });
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (total < 600 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        child.kill9();  // mid-load: requests are still in flight
        for (auto& t : players) t.join();
        ASSERT_EQ(registered.load(), kPlayers);
        ASSERT_GE(total.load(), 600) << "the load did not get going";
    }

    server::ServerConfig config;
    config.dbPath = db;
    config.service.passwordCost = server::PasswordCost::minimal();
    server::Server restarted(config);
    auto port = restarted.start("127.0.0.1", 0);
    ASSERT_TRUE(port.ok()) << port.error().message;
    for (int p = 0; p < kPlayers; ++p) {
        TestClient c(port.value());
        auto r = c.call(protocol::Authenticate{"crash" + std::to_string(p), "pw-12345"});
        ASSERT_TRUE(r && std::holds_alternative<protocol::SessionReply>(r->body));
        auto d = c.call(protocol::AccountDetails{});
        auto& details = std::get<protocol::AccountDetailsReply>(d->body);
        EXPECT_GE(details.currency1, 5 + acked[p].load()) << "player " << p << " lost acknowledged lives";
        EXPECT_LE(details.currency1, 5 + sent[p].load()) << "player " << p;
    }
}

}  // namespace
}  // namespace servertest
