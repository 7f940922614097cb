#pragma once
// A real server on 127.0.0.1 with an ephemeral port and a database of its own (a SQLite file in
// a fresh temporary folder, or a fresh PostgreSQL database: TestDatabase.hpp); restartable on
// the same database.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Server.hpp"
#include "server/log/Log.hpp"
#include "tests/server/TestClient.hpp"
#include "tests/server/TestDatabase.hpp"
#include "tests/support/TempDir.hpp"

namespace servertest {

using support::TempDir;

// Collects the service's log lines so tests can look at them (and keeps test output short).
class LogCapture {
public:
    LogCapture() {
        server::setLogSink([this](const std::string& line) {
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            added_.notify_all();
        });
    }
    ~LogCapture() { server::setLogSink({}); }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Waits until a line holds every one of `parts` (the server logs each event it reaches), or
    // gives up after `limit`, which only a broken server reaches.
    bool waitFor(std::vector<std::string> parts, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return added_.wait_for(lock, limit, [&] {
            return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
                return std::all_of(parts.begin(), parts.end(),
                                   [&](const std::string& p) { return line.find(p) != std::string::npos; });
            });
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> lines_;
};

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        if (!db_.skip().empty()) GTEST_SKIP() << db_.skip();
        ASSERT_TRUE(db_.problem().empty()) << db_.problem();
        startServer();
    }
    void TearDown() override { server_.reset(); }

    virtual void configure(server::ServerConfig&) {}

    void startServer() {
        server::ServerConfig config;
        config.dbPath = db_.address();
        config.service.passwordCost = server::PasswordCost::minimal();
        config.service.clock = [this] { return nowMs_.load(); };
        // Tests sign many players up from one address; the sign-up limit has a test of its own.
        config.service.loginLimits.signupsPerAddress = 0;
        config.upkeepInterval = std::chrono::milliseconds(20);
        config.threads = 2;
        configure(config);
        server_ = std::make_unique<server::Server>(config);
        auto port = server_->start("127.0.0.1", 0);
        ASSERT_TRUE(port.ok()) << port.error().message;
        port_ = port.value();
    }
    void restartServer() {
        server_.reset();
        startServer();
    }

    std::unique_ptr<TestClient> client() { return std::make_unique<TestClient>(port_); }
    // A client from another loopback address (127.0.0.N), for the limits kept per address.
    std::unique_ptr<TestClient> clientFrom(const std::string& address) {
        return std::make_unique<TestClient>(port_, std::chrono::seconds(10), address);
    }

    // Registers a fresh account on `c`; returns its reply.
    protocol::SessionReply registerOn(TestClient& c, const std::string& userName,
                                      const std::string& password = "pw-12345", const std::string& displayName = "") {
        auto r = c.call(protocol::Register{userName, displayName.empty() ? "D " + userName : displayName, password});
        EXPECT_TRUE(r.has_value());
        if (!r) return {};
        auto* s = std::get_if<protocol::SessionReply>(&r->body);
        EXPECT_NE(s, nullptr) << "register " << userName << " failed";
        return s ? *s : protocol::SessionReply{};
    }

    std::optional<protocol::Reply> event(TestClient& c, const std::string& key, protocol::Values attrs) {
        return c.call(protocol::LogEvent{key, std::move(attrs)});
    }

    std::vector<protocol::Entry> top(TestClient& c, const std::string& code, std::int64_t n = 10) {
        auto r = c.call(protocol::LeaderboardData{code, n});
        EXPECT_TRUE(r.has_value());
        auto* d = r ? std::get_if<protocol::LeaderboardDataReply>(&r->body) : nullptr;
        EXPECT_NE(d, nullptr) << "leaderboardData " << code;
        return d ? d->data : std::vector<protocol::Entry>{};
    }

    std::optional<protocol::Entry> own(TestClient& c, const std::string& code,
                                       std::optional<std::string> playerId = std::nullopt) {
        auto r = c.call(protocol::LeaderboardEntries{{code}, playerId});
        EXPECT_TRUE(r.has_value());
        auto* d = r ? std::get_if<protocol::LeaderboardEntriesReply>(&r->body) : nullptr;
        EXPECT_NE(d, nullptr) << "leaderboardEntries " << code;
        if (!d) return std::nullopt;
        auto it = d->entries.find(code);
        if (it == d->entries.end()) return std::nullopt;
        return it->second;
    }

    protocol::AccountDetailsReply details(TestClient& c) {
        auto r = c.call(protocol::AccountDetails{});
        auto* d = r ? std::get_if<protocol::AccountDetailsReply>(&r->body) : nullptr;
        EXPECT_NE(d, nullptr);
        return d ? *d : protocol::AccountDetailsReply{};
    }

    LogCapture logs_;
    TempDir dir_;
    TestDatabase db_{dir_.path()};
    std::atomic<std::int64_t> nowMs_{1'766'400'000'000};  // 2025-12-22 10:40 UTC
    std::unique_ptr<server::Server> server_;
    std::uint16_t port_ = 0;
};

}  // namespace servertest
