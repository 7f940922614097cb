/*
 * Tests the backend client against a fake transport that records requests and lets a test answer
 * them, fail them or push messages by hand. send() passes a request to the transport and keeps its
 * handler; replies and messages then wait in an inbox until deliverPending() runs the handlers.
 * The same pump checks time-outs against a clock the test supplies, and drops handlers and
 * listeners whose owner has been destroyed. Two tests bring a bare transport of their own, to post
 * replies that the fake would refuse.
 */
#include "platform/backend/Client.hpp"
#include "platform/backend/FakeTransport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace backend {
namespace {

class ClientTest : public ::testing::Test {
protected:
    ClientTest() {
        ClientSettings settings;
        // Captures the fixture, so a test lets time pass by adding to clock; no test here has to
        // sleep.
        settings.realClock = [this] { return clock; };
        settings.log = [this](std::string_view line) { logLines.emplace_back(line); };
        client.emplace(fake, std::move(settings));
    }

    double clock = 100.0;
    std::vector<std::string> logLines;
    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();
    // Declared last and so destroyed first, while the clock and the log lines its settings refer
    // to still exist. It is an optional because the settings must be filled in before the client
    // can be built.
    std::optional<Client> client;
};

TEST_F(ClientTest, RecordsEveryRequestWithKindKeyAndAttributeTypes) {
    client->send(AuthenticationRequest{"ayse", "pw"});
    client->send(LogEventRequest("setDT").setLong("gy", 20440).setLong("go", 20441));
    client->send(LogEventRequest("msg").setString("ad", "ayse").setString("bas", "x").setInt("led", 4));
    client->send(LeaderboardEntriesRequest{{{"randomNumbers"}, std::string("u_2")}});
    client->send(CreateChallengeRequest{"ch1", "PRIVATE", {"u_2"}, 1, 1, std::string(kEndOfTime), true});

    const auto& sent = fake->requests();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].kind(), RequestKind::kAuthenticate);
    EXPECT_EQ(sent[0].as<AuthenticationRequest>()->userName, "ayse");
    EXPECT_EQ(sent[1].eventKey(), "setDT");
    EXPECT_EQ(sent[1].attribute("gy")->type(), AttributeType::kLong);
    EXPECT_EQ(sent[2].attribute("ad")->type(), AttributeType::kString);
    EXPECT_EQ(sent[2].attribute("led")->type(), AttributeType::kInt);
    // Comparing whole variants checks the held type along with the number: a 64-bit 4 would be
    // unequal to this 32-bit 4.
    EXPECT_EQ(sent[2].attribute("led")->value, AttributeValue(std::int32_t{4}));
    EXPECT_EQ(sent[3].as<LeaderboardEntriesRequest>()->playerId, "u_2");
    EXPECT_EQ(sent[4].as<CreateChallengeRequest>()->endTime, kEndOfTime);
    // Compares addresses: lastEvent() hands back the recorded request itself, not a copy. For a
    // kind that was never sent, last() gives null.
    EXPECT_EQ(fake->lastEvent("msg"), &sent[2]);
    EXPECT_EQ(fake->last(RequestKind::kLeaderboardData), nullptr);
    EXPECT_EQ(fake->unanswered().size(), 5u);
    // Ids are distinct, so a test can answer any of them.
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_NE(sent[i].id, sent[i - 1].id);
}

// Handlers run at the pump, not when the answer arrives, and in arrival order whatever the
// order the requests were sent in.
TEST_F(ClientTest, RepliesRunOnlyAtThePumpInArrivalOrder) {
    std::vector<std::string> ran;
    const RequestId dene = client->send(LogEventRequest("dene").setInt("g", 0), [&](const LogEventResponse& r) {
        ran.push_back("dene " + std::to_string(*r.scriptData.getLong("g")));
    });
    const RequestId details = client->send(AccountDetailsRequest{}, [&](const AccountDetailsResponse& r) {
        ran.push_back("hak " + std::to_string(r.currency1));
    });
    const RequestId top = client->send(LeaderboardDataRequest{"en", 10}, [&](const LeaderboardDataResponse& r) {
        ran.push_back("top " + r.data.at(0).displayName);
    });
    AccountDetailsResponse account;
    account.currency1 = 5;
    LeaderboardDataResponse board;
    board.data.push_back(LeaderboardEntry{1, "u_1", "Ayşe", Data{{"p", Value{900}}}});

    // The requests went out as dene, details, top. The answers come as details, top and, one pump
    // later, dene, and ran must follow the answers.
    fake->answer(details, account);
    fake->answer(top, board);
    EXPECT_TRUE(ran.empty());
    client->deliverPending();
    EXPECT_EQ(ran, (std::vector<std::string>{"hak 5", "top Ayşe"}));

    // The empty braces leave the error fields at their defaults, so this is a successful reply;
    // the second pair carries the script data.
    fake->answer(dene, LogEventResponse{{}, {Data{{"g", 20444}}}});
    client->deliverPending();
    client->deliverPending();  // delivered once only
    EXPECT_EQ(ran, (std::vector<std::string>{"hak 5", "top Ayşe", "dene 20444"}));
    EXPECT_EQ(client->pendingCount(), 0u);

    // An answer that comes at once, while sending, still waits for the pump.
    fake->setResponder([](const AnyRequest& r) -> std::optional<AnyResponse> {
        // Returning nullopt leaves a request unanswered. The details request thus has its reply
        // before send() returns, while the bp request sent after it stays pending and accounts for
        // the final count of 1.
        if (!std::holds_alternative<AccountDetailsRequest>(r)) return std::nullopt;
        AccountDetailsResponse reply;
        reply.currency1 = 7;
        return reply;
    });
    client->send(AccountDetailsRequest{},
                 [&](const AccountDetailsResponse& r) { ran.push_back("hak " + std::to_string(r.currency1)); });
    client->send(LogEventRequest("bp").setInt("p", 1), [&](const LogEventResponse&) { ran.push_back("bp"); });
    EXPECT_EQ(ran.size(), 3u);
    client->deliverPending();
    EXPECT_EQ(ran.back(), "hak 7");
    EXPECT_EQ(client->pendingCount(), 1u) << "the request nobody answered still waits";
}

TEST_F(ClientTest, ErrorAnswersSetTheErrorFlagAndCode) {
    // An optional tells a handler that never ran from one that ran with a response left at its
    // defaults.
    std::optional<AuthenticationResponse> got;
    const RequestId id =
        client->send(AuthenticationRequest{"ayse", "wrong"}, [&](const AuthenticationResponse& r) { got = r; });
    // The failure arrives as a response of the request's own type, so one handler serves success
    // and failure alike. It has to look at hasErrors before it relies on the other fields.
    fake->fail(id, "invalid_credentials", "unknown user or wrong password");
    client->deliverPending();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->hasErrors);
    EXPECT_EQ(got->errorCode, "invalid_credentials");
    EXPECT_EQ(got->errorMessage, "unknown user or wrong password");
}

// The time-out is measured on the real clock the client was given; a late answer is dropped.
TEST_F(ClientTest, UnansweredRequestFailsAtTheTimeOutOnce) {
    // The limit itself counts as too late: with a time-out of 10.0, a wait of 9.99 leaves the
    // request pending and a wait of exactly 10.0 fails it.
    const struct {
        double timeout;
        double waited;
        bool failed;
    } cases[] = {
        {10.0, 9.99, false}, {10.0, 10.0, true}, {10.0, 60.0, true}, {0.5, 0.49, false}, {0.5, 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeout) + " s waited " + std::to_string(c.waited));
        client->setRequestTimeout(c.timeout);
        int calls = 0;
        std::string code;
        const RequestId id = client->send(LogEventRequest("bp").setInt("p", 10), [&](const LogEventResponse& r) {
            ++calls;
            code = r.errorCode;
        });
        // The clock is never set back between rows, so what counts is the time since this row's
        // send, not the absolute reading.
        clock += c.waited;
        client->deliverPending();
        EXPECT_EQ(calls, c.failed ? 1 : 0);
        if (c.failed) {
            EXPECT_EQ(code, kErrorTimeout);
            EXPECT_TRUE(fake->find(id)->answered);  // the client told the transport it gave up
            // The fake treats a request the client gave up on as answered, so a late answer throws
            // here and never reaches the inbox. The late-reply test further down needs its own
            // transport for that reason.
            EXPECT_THROW(fake->answer(id, LogEventResponse{}), std::invalid_argument);
        } else {
            // Answers the request before the row ends. Left pending, it would time out in a later
            // row, and its handler would write to this row's calls and code, which no longer exist
            // by then.
            fake->answer(id, LogEventResponse{});
            client->deliverPending();
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(code, "");
        }
        client->deliverPending();
        EXPECT_EQ(calls, 1) << "a request is answered exactly once";
    }
}

TEST_F(ClientTest, HandlersOfADestroyedOwnerAreDropped) {
    auto owner = std::make_unique<OwnerToken>();
    // ownedCalls is shared by both handlers tied to the owner, one answered and one left to time
    // out, so a call by either path would show.
    int ownedCalls = 0, freeCalls = 0;
    const RequestId owned = client->send(
        LogEventRequest("dp").setInt("p", 3), [&](const LogEventResponse&) { ++ownedCalls; }, owner->owner());
    const RequestId unowned =
        client->send(LogEventRequest("dp").setInt("p", 3), [&](const LogEventResponse&) { ++freeCalls; });
    const RequestId timedOut = client->send(
        AccountDetailsRequest{}, [&](const AccountDetailsResponse&) { ++ownedCalls; }, owner->owner());
    // The owner goes while its two requests are still waiting. Ownership is therefore checked at
    // the time of delivery: having been alive at the send is not enough.
    owner.reset();
    fake->answer(owned, LogEventResponse{});
    fake->answer(unowned, LogEventResponse{});
    // No time-out was set, so the default applies, and 11 seconds exceed it. The unanswered
    // request is closed although its handler may not run; otherwise requests of destroyed owners
    // would stay in pendingCount().
    clock += 11;
    client->deliverPending();
    EXPECT_EQ(ownedCalls, 0);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(client->pendingCount(), 0u);
    EXPECT_TRUE(fake->find(timedOut)->answered);
}

TEST_F(ClientTest, ListenersAreAddedAndRemovedPerOwner) {
    // The duel owner holds two listeners and the panel owner one. Removal by id takes one away,
    // leaving two, and removal by owner takes the remaining pair, leaving none.
    OwnerToken duel, panel;
    std::vector<std::string> seen;
    client->addListener<ChallengeIssuedMessage>(
        [&](const ChallengeIssuedMessage& m) { seen.push_back("duel issued " + m.who); }, duel.owner());
    client->addListener<ChallengeLostMessage>(
        [&](const ChallengeLostMessage& m) {
            seen.push_back("duel lost " + std::to_string(*m.scriptData.getInt("kacY")));
        },
        duel.owner());
    const ListenerId panelId = client->addListener<ChallengeIssuedMessage>(
        [&](const ChallengeIssuedMessage&) { seen.push_back("panel issued"); }, panel.owner());
    EXPECT_EQ(client->listenerCount(), 3u);

    // Two listeners share this message type and are called in the order they were added, so the
    // duel entry comes before the panel entry.
    fake->push(ChallengeIssuedMessage{"c1", "Bo", "u_2"});
    fake->push(ChallengeWonMessage{"c0"});  // nobody listens: nothing happens
    fake->push(ChallengeLostMessage{"c1", Data{{"kacY", Value{2}}, {"kacS", Value{0}}}});
    client->deliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"duel issued Bo", "panel issued", "duel lost 2"}));

    seen.clear();
    client->removeListener(panelId);
    fake->push(ChallengeIssuedMessage{"c2", "Cem", "u_3"});
    client->deliverPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"duel issued Cem"}));

    seen.clear();
    // Removal names the owner by the address of the token itself, while addListener() was given
    // the handle from owner().
    client->removeListeners(&duel);
    fake->push(ChallengeIssuedMessage{"c3", "Cem", "u_3"});
    client->deliverPending();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(client->listenerCount(), 0u);
}

TEST_F(ClientTest, ListenerOfADestroyedOwnerIsSkipped) {
    auto owner = std::make_unique<OwnerToken>();
    int calls = 0;
    client->addListener<ChallengeStartedMessage>([&](const ChallengeStartedMessage&) { ++calls; }, owner->owner());
    fake->push(ChallengeStartedMessage{"c1"});
    owner.reset();  // destroyed after the push arrived, before the pump
    client->deliverPending();
    EXPECT_EQ(calls, 0);
    // The dead listener is also taken off the list, not merely skipped, so listeners of destroyed
    // owners do not pile up.
    EXPECT_EQ(client->listenerCount(), 0u);
}

// What handlers do to the client while it delivers: send more, remove listeners, pump again,
// throw. None of it loses or repeats a delivery.
TEST_F(ClientTest, HandlersMayUseTheClientWhileItDelivers) {
    std::vector<std::string> ran;
    ListenerId second = 0;
    client->addListener<ChallengeDrawnMessage>([&](const ChallengeDrawnMessage&) {
        ran.push_back("first");
        // second is captured by reference and gets its value after this listener is registered, so
        // the id is read when the message comes. The removal takes effect within the same message:
        // "second" must not appear in ran.
        client->removeListener(second);
    });
    second = client->addListener<ChallengeDrawnMessage>([&](const ChallengeDrawnMessage&) { ran.push_back("second"); });

    const RequestId dene = client->send(LogEventRequest("dene"), [&](const LogEventResponse& r) {
        if (r.hasErrors) client->send(LogEventRequest("dene"));  // the game re-sends at once
        client->deliverPending();                                // ignored while delivering
        ran.push_back("dene");
    });
    // An exception from one handler must not end the pump: its text goes to the log, and the bp
    // reply, which arrived later, is still delivered.
    const RequestId thrower =
        client->send(LogEventRequest("c"), [&](const LogEventResponse&) { throw std::runtime_error("boom"); });
    const RequestId after = client->send(LogEventRequest("bp"), [&](const LogEventResponse&) { ran.push_back("bp"); });
    fake->fail(dene, "internal");
    fake->push(ChallengeDrawnMessage{"c1"});
    fake->answer(thrower, LogEventResponse{});
    fake->answer(after, LogEventResponse{});
    client->deliverPending();

    // The replies and the message arrived as dene, message, c, bp. Since "dene" is noted after the
    // nested pump, a nested pump that did deliver would put "first" ahead of it.
    EXPECT_EQ(ran, (std::vector<std::string>{"dene", "first", "bp"}));
    ASSERT_EQ(fake->events("dene").size(), 2u);
    // The re-send from inside the handler reached the transport and waits for its own answer; the
    // failure of the first request did not touch it.
    EXPECT_FALSE(fake->events("dene")[1]->answered);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("boom"), std::string::npos);
}

TEST_F(ClientTest, LateReplyAfterTimeOutIsLoggedAndDropped) {
    // A transport that still answers after the client gave up (a network reply in flight).
    struct Eager : Transport {
        // The client hands over its inbox in start(). Keeping it lets the test post a reply
        // whenever it likes, and the empty send() means that nothing is answered on its own.
        std::shared_ptr<Inbox> inbox;
        void start(std::shared_ptr<Inbox> i) override { inbox = std::move(i); }
        void send(RequestId, const AnyRequest&) override {}
    };
    auto eager = std::make_shared<Eager>();
    ClientSettings settings;
    settings.realClock = [this] { return clock; };
    settings.log = [this](std::string_view line) { logLines.emplace_back(line); };
    Client c(eager, settings);
    int calls = 0;
    const RequestId id = c.send(AccountDetailsRequest{}, [&](const AccountDetailsResponse& r) {
        ++calls;
        EXPECT_TRUE(r.hasErrors);
    });
    // Reaches the default time-out, so the next pump fails the request and calls the handler with
    // an error. The reply posted afterwards finds no pending request: calls stays at 1 and the log
    // line is the one trace of it.
    clock += 10;
    c.deliverPending();
    eager->inbox->post(ReplyArrived{id, AccountDetailsResponse{}});
    c.deliverPending();
    EXPECT_EQ(calls, 1);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("no longer awaited"), std::string::npos);
}

TEST_F(ClientTest, ReplyOfTheWrongKindFromATransportFailsTheRequest) {
    // Bypasses the fake's own check, as a faulty transport would.
    struct Sneak : Transport {
        std::shared_ptr<Inbox> inbox;
        void start(std::shared_ptr<Inbox> i) override { inbox = std::move(i); }
        void send(RequestId, const AnyRequest&) override {}
    };
    auto sneak = std::make_shared<Sneak>();
    // Built without settings: the reply is posted straight away, so the test needs neither a clock
    // it can move nor the log lines.
    Client c(sneak);
    std::optional<LeaderboardDataResponse> wrong;
    const RequestId cid = c.send(LeaderboardDataRequest{"en", 1}, [&](const LeaderboardDataResponse& r) { wrong = r; });
    // The id is right but the reply is of the account kind. The handler takes a
    // LeaderboardDataResponse, so the client gives it a failed one of that type; the request
    // neither stays pending nor reaches the handler with the wrong type.
    sneak->inbox->post(ReplyArrived{cid, AccountDetailsResponse{}});
    c.deliverPending();
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->hasErrors);
    EXPECT_EQ(wrong->errorCode, kErrorBadReply);
}

}  // namespace
}  // namespace backend
