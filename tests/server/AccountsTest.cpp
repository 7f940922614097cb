// Registration, sign-in, sessions and the sign-in limits, through a real server.

#include <gtest/gtest.h>

#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

class Accounts : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.service.loginLimits = server::LoginLimits{3, 5, 10 * 60 * 1000, 10 * 60 * 1000};
    }
};

TEST_F(Accounts, RegisterThenSignInOnAnotherConnection) {
    auto a = client();
    auto reg = registerOn(*a, "ayse", "secret-1", "Ayşe");
    EXPECT_EQ(reg.userName, "ayse");
    EXPECT_EQ(reg.displayName, "Ayşe");
    EXPECT_FALSE(reg.userId.empty());
    EXPECT_FALSE(reg.session.empty());

    auto b = client();
    auto r = b->call(protocol::Authenticate{"ayse", "secret-1"});
    ASSERT_TRUE(r);
    auto* s = std::get_if<protocol::SessionReply>(&r->body);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->userId, reg.userId);
    EXPECT_EQ(details(*b).currency1, 5) << "a new account starts with the configured lives";
}

TEST_F(Accounts, RequestsBeforeSignInAreRefused) {
    auto c = client();
    const std::vector<protocol::RequestBody> requests{protocol::AccountDetails{},
                                                      protocol::LogEvent{"dene2", {{"g", std::int64_t{0}}}},
                                                      protocol::LogEvent{"c", {{"p", std::int64_t{0}}}},
                                                      protocol::LogEvent{"nosuch", {}},
                                                      protocol::LeaderboardData{"en", 10},
                                                      protocol::AcceptChallenge{"x"}};
    for (const auto& body : requests) {
        auto r = c->call(body);
        ASSERT_TRUE(r);
        EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kUnauthenticated)
            << protocol::toString(protocol::typeOf(body)) << " " << protocol::encodeRequest({1, body});
    }
    auto hello = c->call(protocol::Hello{1});
    ASSERT_TRUE(hello);
    auto* h = std::get_if<protocol::HelloReply>(&hello->body);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->serverTime, nowMs_.load());
}

// The game asks the server day and the newest version as it opens, before any account exists.
TEST_F(Accounts, DayAndVersionAreAnsweredBeforeSignIn) {
    auto c = client();
    auto day = c->call(protocol::LogEvent{"dene", {{"g", std::int64_t{0}}}});
    ASSERT_TRUE(day);
    auto* d = std::get_if<protocol::LogEventReply>(&day->body);
    ASSERT_NE(d, nullptr) << "dene before sign-in";
    EXPECT_EQ(d->scriptData.getLong("g"), nowMs_.load() / (24LL * 3600 * 1000));
    auto version = c->call(protocol::LogEvent{"update", {{"updt", std::string("000")}}});
    ASSERT_TRUE(version);
    EXPECT_NE(std::get_if<protocol::LogEventReply>(&version->body), nullptr) << "update before sign-in";
    // Their attributes are still checked, and they open no session.
    auto bad = c->call(protocol::LogEvent{"dene", {{"g", std::string("x")}}});
    ASSERT_TRUE(bad);
    EXPECT_EQ(errorOf(*bad), protocol::ErrorCode::kBadAttribute);
    auto after = c->call(protocol::AccountDetails{});
    ASSERT_TRUE(after);
    EXPECT_EQ(errorOf(*after), protocol::ErrorCode::kUnauthenticated);
}

TEST_F(Accounts, UnknownUserAndWrongPasswordGetTheSameError) {
    auto c = client();
    registerOn(*c, "mehmet", "right");
    auto other = client();
    auto wrong = other->call(protocol::Authenticate{"mehmet", "wrong"});
    auto unknown = other->call(protocol::Authenticate{"nobody", "right"});
    ASSERT_TRUE(wrong && unknown);
    EXPECT_EQ(errorOf(*wrong), protocol::ErrorCode::kInvalidCredentials);
    EXPECT_EQ(errorOf(*unknown), protocol::ErrorCode::kInvalidCredentials);
    EXPECT_EQ(std::get<protocol::ErrorReply>(wrong->body).message,
              std::get<protocol::ErrorReply>(unknown->body).message);
    // still signed out after the failures
    auto after = other->call(protocol::AccountDetails{});
    EXPECT_EQ(errorOf(*after), protocol::ErrorCode::kUnauthenticated);
}

TEST_F(Accounts, RegistrationRules) {
    auto c = client();
    registerOn(*c, "taken");
    struct Case {
        const char* name;
        protocol::Register request;
        protocol::ErrorCode code;
    };
    const std::vector<Case> cases{
        {"name taken", {"taken", "X", "pw"}, protocol::ErrorCode::kNameTaken},
        {"empty name", {"", "X", "pw"}, protocol::ErrorCode::kBadRequest},
        {"empty password", {"fresh", "X", ""}, protocol::ErrorCode::kBadRequest},
        {"control character", {"a\nb", "X", "pw"}, protocol::ErrorCode::kBadRequest},
        {"name too long", {std::string(65, 'n'), "X", "pw"}, protocol::ErrorCode::kBadRequest},
    };
    auto d = client();
    for (const auto& tc : cases) {
        auto r = d->call(tc.request);
        ASSERT_TRUE(r) << tc.name;
        EXPECT_EQ(errorOf(*r), tc.code) << tc.name;
    }
}

TEST_F(Accounts, LockoutAfterRepeatedFailuresThenUnlocks) {
    auto c = client();
    registerOn(*c, "kerem", "good");
    auto other = client();
    for (int i = 0; i < 3; ++i) {
        auto r = other->call(protocol::Authenticate{"kerem", "bad"});
        EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kInvalidCredentials) << i;
    }
    auto locked = other->call(protocol::Authenticate{"kerem", "good"});
    ASSERT_TRUE(locked);
    ASSERT_EQ(errorOf(*locked), protocol::ErrorCode::kLocked) << "the right password does not pass a lock";
    EXPECT_NE(std::get<protocol::ErrorReply>(locked->body).message.find("10 minutes"), std::string::npos)
        << std::get<protocol::ErrorReply>(locked->body).message;

    nowMs_ += 9 * 60 * 1000;
    auto stillLocked = other->call(protocol::Authenticate{"kerem", "good"});
    EXPECT_NE(std::get<protocol::ErrorReply>(stillLocked->body).message.find("1 minute"), std::string::npos);
    nowMs_ += 60 * 1000 + 1;
    auto open = other->call(protocol::Authenticate{"kerem", "good"});
    EXPECT_TRUE(std::holds_alternative<protocol::SessionReply>(open->body));
}

TEST_F(Accounts, AddressLockCoversEveryName) {
    auto c = client();
    registerOn(*c, "zeynep", "good");
    auto other = client();
    for (int i = 0; i < 5; ++i) other->call(protocol::Authenticate{"guess" + std::to_string(i), "x"});
    auto r = other->call(protocol::Authenticate{"zeynep", "good"});
    EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kLocked);
}

TEST_F(Accounts, ResumeSignsInAgainAndSurvivesRestart) {
    std::string session, userId;
    {
        auto c = client();
        auto reg = registerOn(*c, "resumer");
        session = reg.session;
        userId = reg.userId;
    }
    restartServer();
    auto c = client();
    auto r = c->call(protocol::Resume{session});
    ASSERT_TRUE(r);
    auto* s = std::get_if<protocol::SessionReply>(&r->body);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->userId, userId);
    std::string forged = session;
    forged[0] = forged[0] == '0' ? '1' : '0';  // differs whatever the token starts with
    auto bad = client()->call(protocol::Resume{forged});
    EXPECT_EQ(errorOf(*bad), protocol::ErrorCode::kInvalidCredentials);
}

TEST_F(Accounts, LogNeverHoldsPasswordOrSession) {
    auto c = client();
    auto reg = registerOn(*c, "quiet", "hunter2-password");
    client()->call(protocol::Authenticate{"quiet", "wrong-password-xyz"});
    client()->call(protocol::Authenticate{"quiet", "hunter2-password"});
    server_.reset();  // flushes the last connection lines
    auto lines = logs_.lines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("hunter2-password"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-password-xyz"), std::string::npos) << line;
        EXPECT_EQ(line.find(reg.session), std::string::npos) << line;
        EXPECT_EQ(line.find("$argon2id$"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace servertest
