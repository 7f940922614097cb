// Registration, sign-in, sessions and the sign-in limits, through a real server.

#include <gtest/gtest.h>

#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

// Three failures lock an account for their address, five from one address slow it; a slowed
// check waits 200 ms for its turn.
class Accounts : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.service.loginLimits = server::LoginLimits{3, 5, 10 * 60 * 1000, 10 * 60 * 1000, 200, 5000};
        // Tests below still register accounts with this at zero, so zero lifts the cap and does
        // not forbid sign-ups. The many registrations from one address would otherwise run into
        // it.
        c.service.loginLimits.signupsPerAddress = 0;
    }
    // Turns any outcome into one comparable code: no reply counts as kInternal, and a reply that
    // is not an error gives -1, so a success fails a comparison with an expected error code.
    protocol::ErrorCode codeOf(const std::optional<protocol::Reply>& r) {
        if (!r) return protocol::ErrorCode::kInternal;
        return errorOf(*r).value_or(protocol::ErrorCode(-1));
    }
    // Works for register, authenticate and resume alike, as all three answer with a SessionReply;
    // a missing reply counts as not signed in.
    bool signedIn(const std::optional<protocol::Reply>& r) {
        return r && std::holds_alternative<protocol::SessionReply>(r->body);
    }
};

// Sign-ups and password checks on one thread, two at most waiting per connection: small enough
// to see the order in which the queue serves connections and addresses.
class PasswordWork : public ServerFixture {
protected:
    void configure(server::ServerConfig& c) override {
        c.service.hashLimits = server::HashLimits{8, 2, 4, 1};
        // Unlike in Accounts, the sign-up cap is on here, because the flood test checks that it
        // holds.
        c.service.loginLimits.signupsPerAddress = 3;
    }
};

// The second connection proves that the account is stored by the server and not tied to the
// connection that made it.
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
    // get_if returns a pointer into r, or null for another kind of reply, so r must stay alive
    // while s is used.
    auto* s = std::get_if<protocol::SessionReply>(&r->body);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->userId, reg.userId);
    // Reading the details needs a signed-in connection, so this also shows that the sign-in took
    // effect and not only that it was answered.
    EXPECT_EQ(details(*b).currency1, 5) << "a new account starts with the configured lives";
}

TEST_F(Accounts, RequestsBeforeSignInAreRefused) {
    auto c = client();
    // The list includes an unknown event, an event without attributes and a challenge that does
    // not exist. All expect the same code, so the sign-in check has to come before any check of
    // names or contents.
    const std::vector<protocol::RequestBody> requests{protocol::AccountDetails{},
                                                      protocol::LogEvent{"dene2", {{"g", std::int64_t{0}}}},
                                                      protocol::LogEvent{"c", {{"p", std::int64_t{0}}}},
                                                      protocol::LogEvent{"nosuch", {}},
                                                      protocol::LeaderboardData{"en", 10},
                                                      protocol::AcceptChallenge{"x"}};
    for (const auto& body : requests) {
        auto r = c->call(body);
        ASSERT_TRUE(r);
        // The encoded request is printed because three of the rows share the type logEvent and
        // could not be told apart by type alone.
        EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kUnauthenticated)
            << protocol::toString(protocol::typeOf(body)) << " " << protocol::encodeRequest({1, body});
    }
    // The refusals above leave the connection open, and Hello needs no account. The time can be
    // compared exactly because it comes from the injected clock, which stands still during the
    // test.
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
    // Integer division drops the time of day: a clock at 1766400000000 ms divided by 86400000
    // gives day 20444.
    EXPECT_EQ(d->scriptData.getLong("g"), nowMs_.load() / (24LL * 3600 * 1000));
    auto version = c->call(protocol::LogEvent{"update", {{"updt", std::string("000")}}});
    ASSERT_TRUE(version);
    EXPECT_NE(std::get_if<protocol::LogEventReply>(&version->body), nullptr) << "update before sign-in";
    // Their attributes are still checked, and they open no session.
    auto bad = c->call(protocol::LogEvent{"dene", {{"g", std::string("x")}}});
    ASSERT_TRUE(bad);
    // The code is kBadAttribute and not kUnauthenticated, so for this event the attributes are
    // examined even without a session.
    EXPECT_EQ(errorOf(*bad), protocol::ErrorCode::kBadAttribute);
    auto after = c->call(protocol::AccountDetails{});
    ASSERT_TRUE(after);
    // An answered event must not count as a sign-in: the same connection is still refused its
    // account details.
    EXPECT_EQ(errorOf(*after), protocol::ErrorCode::kUnauthenticated);
}

TEST_F(Accounts, UnknownUserAndWrongPasswordGetTheSameError) {
    auto c = client();
    registerOn(*c, "mehmet", "right-pw1");
    auto other = client();
    auto wrong = other->call(protocol::Authenticate{"mehmet", "wrong"});
    auto unknown = other->call(protocol::Authenticate{"nobody", "right-pw1"});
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
        {"name taken", {"taken", "X", "pw-12345"}, protocol::ErrorCode::kNameTaken},
        {"empty name", {"", "X", "pw-12345"}, protocol::ErrorCode::kBadRequest},
        {"empty password", {"fresh", "X", ""}, protocol::ErrorCode::kBadRequest},
        // A new password has at least eight bytes; a name other players can see is needed.
        {"seven-byte password", {"fresh", "X", "pw-1234"}, protocol::ErrorCode::kBadRequest},
        {"empty display name", {"fresh", "", "pw-12345"}, protocol::ErrorCode::kBadRequest},
        {"control character", {"a\nb", "X", "pw-12345"}, protocol::ErrorCode::kBadRequest},
        {"name too long", {std::string(65, 'n'), "X", "pw-12345"}, protocol::ErrorCode::kBadRequest},
        {"control character in the display name",
         {"fresh", "Ali\x1b[2J", "pw-12345"},
         protocol::ErrorCode::kBadRequest},
        {"C1 control in the display name", {"fresh", "Ali\xc2\x85", "pw-12345"}, protocol::ErrorCode::kBadRequest},
        {"display name too long",
         {"fresh", std::string(60, 'd') + "\"\"\"\"\"", "pw-12345"},
         protocol::ErrorCode::kBadRequest},
    };
    auto d = client();
    for (const auto& tc : cases) {
        auto r = d->call(tc.request);
        ASSERT_TRUE(r) << tc.name;
        EXPECT_EQ(errorOf(*r), tc.code) << tc.name;
    }
    // Eight bytes are enough.
    EXPECT_EQ(registerOn(*d, "fresh", "pw-12345", "X").userName, "fresh");
}

TEST_F(Accounts, LockoutAfterRepeatedFailuresThenUnlocks) {
    auto c = client();
    registerOn(*c, "kerem", "good-pw-1");
    auto other = client();
    for (int i = 0; i < 3; ++i) {
        auto r = other->call(protocol::Authenticate{"kerem", "bad"});
        EXPECT_EQ(errorOf(*r), protocol::ErrorCode::kInvalidCredentials) << i;
    }
    auto locked = other->call(protocol::Authenticate{"kerem", "good-pw-1"});
    ASSERT_TRUE(locked);
    ASSERT_EQ(errorOf(*locked), protocol::ErrorCode::kLocked) << "the right password does not pass a lock";
    EXPECT_NE(std::get<protocol::ErrorReply>(locked->body).message.find("10 minutes"), std::string::npos)
        << std::get<protocol::ErrorReply>(locked->body).message;

    nowMs_ += 9 * 60 * 1000;
    auto stillLocked = other->call(protocol::Authenticate{"kerem", "good-pw-1"});
    EXPECT_NE(std::get<protocol::ErrorReply>(stillLocked->body).message.find("1 minute"), std::string::npos);
    nowMs_ += 60 * 1000 + 1;
    auto open = other->call(protocol::Authenticate{"kerem", "good-pw-1"});
    EXPECT_TRUE(std::holds_alternative<protocol::SessionReply>(open->body));
}

// Failures lock the name for the address they came from only: the owner signs in from another
// address, and other players of a shared address are not locked out by one guesser.
TEST_F(Accounts, FailuresLockTheirAddressOnlyAndSlowTheAccountElsewhere) {
    auto owner = clientFrom("127.0.0.2");
    registerOn(*owner, "zeynep", "good-pw-1");
    registerOn(*owner, "neighbour", "mine-pw-1");
    auto guesser = client();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codeOf(guesser->call(protocol::Authenticate{"zeynep", "x"})),
                  protocol::ErrorCode::kInvalidCredentials);
    EXPECT_EQ(codeOf(guesser->call(protocol::Authenticate{"zeynep", "good-pw-1"})), protocol::ErrorCode::kLocked)
        << "the guessing address is locked out of the account";
    EXPECT_TRUE(signedIn(clientFrom("127.0.0.2")->call(protocol::Authenticate{"zeynep", "good-pw-1"})))
        << "the owner still signs in from elsewhere (slowed, not locked)";
    EXPECT_EQ(codeOf(guesser->call(protocol::Authenticate{"zeynep", "good-pw-1"})), protocol::ErrorCode::kLocked)
        << "the owner's success does not lift the guesser's lock";

    // Five failures from one address over many names lock none of the other names there.
    auto shared = clientFrom("127.0.0.3");
    for (int i = 0; i < 6; ++i) shared->call(protocol::Authenticate{"guess" + std::to_string(i), "x"});
    EXPECT_TRUE(signedIn(clientFrom("127.0.0.3")->call(protocol::Authenticate{"neighbour", "mine-pw-1"})));
}

// Guesses sent together are checked one after another, each after the failures before it were
// counted: three fail and the rest meet the lock, pipelined on one connection or one guess each
// on six, and the right password sent after them does not pass.
TEST_F(Accounts, GuessesInFlightCountAgainstTheLimit) {
    auto c = client();
    registerOn(*c, "kerem", "good-pw-1");
    for (bool oneConnection : {true, false}) {
        SCOPED_TRACE(oneConnection ? "pipelined on one connection" : "one guess each on six connections");
        const std::string address = oneConnection ? "127.0.0.4" : "127.0.0.5";
        const int guesses = oneConnection ? 4 : 6;  // a connection may have four checks waiting
        std::vector<std::unique_ptr<TestClient>> senders;
        std::vector<std::pair<TestClient*, std::int64_t>> sent;
        for (int i = 0; i < guesses; ++i) {
            if (i == 0 || !oneConnection) senders.push_back(clientFrom(address));
            TestClient& via = *senders.back();
            sent.emplace_back(&via, via.sendOnly(protocol::Authenticate{"kerem", "bad"}));
        }
        int invalid = 0, locked = 0;
        for (auto [via, id] : sent) {
            auto r = via->waitReply(id);
            ASSERT_TRUE(r);
            invalid += codeOf(r) == protocol::ErrorCode::kInvalidCredentials;
            locked += codeOf(r) == protocol::ErrorCode::kLocked;
        }
        EXPECT_EQ(invalid, 3);
        EXPECT_EQ(locked, guesses - 3);
        EXPECT_EQ(codeOf(clientFrom(address)->call(protocol::Authenticate{"kerem", "good-pw-1"})),
                  protocol::ErrorCode::kLocked);
    }
}

// On the injected clock: failures older than the window are forgotten, and a success clears
// the count (three failures lock).
TEST_F(Accounts, FailuresAreForgottenAfterTheWindowAndClearedBySuccess) {
    auto c = client();
    registerOn(*c, "selin", "good-pw-1");
    struct Step {
        const char* password;
        std::int64_t waitMs;  // moved on the clock before the attempt
        bool expectSession;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"window passes",
         {{"bad", 0, false}, {"bad", 0, false}, {"bad", 10 * 60 * 1000 + 1, false}, {"good-pw-1", 0, true}}},
        {"a success between",
         {{"bad", 0, false},
          {"bad", 0, false},
          {"good-pw-1", 0, true},
          {"bad", 0, false},
          {"bad", 0, false},
          {"good-pw-1", 0, true}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        nowMs_ += 60 * 60 * 1000;  // a fresh start for each case
        auto other = client();
        for (const Step& step : tc.steps) {
            nowMs_ += step.waitMs;
            auto r = other->call(protocol::Authenticate{"selin", step.password});
            ASSERT_TRUE(r);
            EXPECT_EQ(signedIn(r), step.expectSession) << step.password << " " << protocol::toString(codeOf(r));
            if (!step.expectSession) {
                EXPECT_EQ(codeOf(r), protocol::ErrorCode::kInvalidCredentials);
            }
        }
    }
}

// One connection sending sign-ups as fast as it can: at most two of its jobs wait (the rest are
// refused at once), an address makes at most three accounts, and another address's sign-in is
// served meanwhile (the order the queue serves in is PasswordQueueTest's).
TEST_F(PasswordWork, OneFloodingConnectionCannotStarveTheOthers) {
    auto bystander = clientFrom("127.0.0.6");
    registerOn(*bystander, "bystander");
    auto flood = client();
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 40; ++i)
        ids.push_back(flood->sendOnly(protocol::Register{"f" + std::to_string(i), "F", "pw-12345"}));
    auto other = clientFrom("127.0.0.6");
    auto signIn = other->call(protocol::Authenticate{"bystander", "pw-12345"});
    ASSERT_TRUE(signIn);
    EXPECT_TRUE(std::holds_alternative<protocol::SessionReply>(signIn->body));
    int created = 0, refused = 0;
    for (std::int64_t id : ids) {
        auto r = flood->waitReply(id);
        ASSERT_TRUE(r);
        if (std::holds_alternative<protocol::SessionReply>(r->body))
            ++created;
        else if (errorOf(*r) == protocol::ErrorCode::kRateLimited)
            ++refused;
    }
    EXPECT_LE(created, 3) << "sign-ups per address";
    EXPECT_EQ(created + refused, 40);
    auto elsewhere = clientFrom("127.0.0.7");
    registerOn(*elsewhere, "fromElsewhere");  // another address has sign-ups of its own
}

TEST_F(Accounts, SessionsPerAccountAreCappedOldestFirst) {
    auto c = client();
    std::vector<std::string> sessions{registerOn(*c, "many").session};
    for (int i = 0; i < 10; ++i) {
        auto r = c->call(protocol::Authenticate{"many", "pw-12345"});
        ASSERT_TRUE(signedIn(r));
        sessions.push_back(std::get<protocol::SessionReply>(r->body).session);
    }
    c->close();
    restartServer();  // the ended session stays ended
    EXPECT_EQ(codeOf(client()->call(protocol::Resume{sessions.front()})), protocol::ErrorCode::kInvalidCredentials);
    EXPECT_TRUE(signedIn(client()->call(protocol::Resume{sessions[1]})));
    EXPECT_TRUE(signedIn(client()->call(protocol::Resume{sessions.back()})));
}

TEST_F(Accounts, SignOutEndsTheConnectionsSessionOnly) {
    auto c = client(), other = client();
    const std::string ended = registerOn(*c, "leaver").session;
    auto second = other->call(protocol::Authenticate{"leaver", "pw-12345"});
    ASSERT_TRUE(signedIn(second));
    const std::string kept = std::get<protocol::SessionReply>(second->body).session;

    auto out = c->call(protocol::SignOut{});
    ASSERT_TRUE(out);
    EXPECT_TRUE(std::holds_alternative<protocol::SignOutReply>(out->body)) << protocol::toString(codeOf(out));
    EXPECT_EQ(codeOf(c->call(protocol::AccountDetails{})), protocol::ErrorCode::kUnauthenticated);
    EXPECT_EQ(codeOf(c->call(protocol::SignOut{})), protocol::ErrorCode::kUnauthenticated);
    EXPECT_EQ(codeOf(client()->call(protocol::Resume{ended})), protocol::ErrorCode::kInvalidCredentials);
    EXPECT_TRUE(signedIn(client()->call(protocol::Resume{kept}))) << "the account's other session stays";
    EXPECT_FALSE(errorOf(*other->call(protocol::AccountDetails{})));
    EXPECT_TRUE(signedIn(c->call(protocol::Authenticate{"leaver", "pw-12345"}))) << "the connection signs in again";

    restartServer();
    EXPECT_EQ(codeOf(client()->call(protocol::Resume{ended})), protocol::ErrorCode::kInvalidCredentials);
    EXPECT_TRUE(signedIn(client()->call(protocol::Resume{kept})));
}

TEST_F(Accounts, ResumeSignsInAgainAndSurvivesRestart) {
    std::string session, userId;
    {
        // The inner scope closes this connection before the restart, so only the saved strings
        // carry over.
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
    // The forged token differs from a valid one in a single character and has the same length, so
    // a lookup that matched only part of the token would be caught.
    std::string forged = session;
    forged[0] = forged[0] == '0' ? '1' : '0';  // differs whatever the token starts with
    auto bad = client()->call(protocol::Resume{forged});
    EXPECT_EQ(errorOf(*bad), protocol::ErrorCode::kInvalidCredentials);
}

TEST_F(Accounts, LogNeverHoldsPasswordOrSession) {
    auto c = client();
    auto reg = registerOn(*c, "quiet", "hunter2-password");
    // One failed and one successful sign-in, so that the log lines of both paths are searched.
    client()->call(protocol::Authenticate{"quiet", "wrong-password-xyz"});
    client()->call(protocol::Authenticate{"quiet", "hunter2-password"});
    server_.reset();  // flushes the last connection lines
    auto lines = logs_.lines();
    // Without any lines the loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("hunter2-password"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrong-password-xyz"), std::string::npos) << line;
        EXPECT_EQ(line.find(reg.session), std::string::npos) << line;
        // This is the prefix of an encoded Argon2id hash, so the check covers a stored hash as
        // well as the plain password.
        EXPECT_EQ(line.find("$argon2id$"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace servertest
