#include "platform/backend/Client.hpp"
#include "platform/backend/WebSocketClient.hpp"

#include "WebSocketPeer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace backend {
namespace {

using protocol::Reply;
using testing::WebSocketPeer;

// Answers the way the real service would for the few exchanges these tests use; the event
// "hold" is never answered.
std::optional<std::string> serverScript(const protocol::Request& r) {
    // Runs on the peer's I/O thread, so it works from the request alone and touches no test state.
    if (const auto* a = std::get_if<protocol::Authenticate>(&r.body)) {
        if (a->password != "pw") return protocol::encodeError(r.id, protocol::ErrorCode::kInvalidCredentials, "no");
        return protocol::encodeReply({r.id, protocol::SessionReply{"u_1", a->userName, "Ayşe", "s-1"}});
    }
    // The session name is not checked here; the reconnect test reads it from the recorded request
    // instead.
    if (std::holds_alternative<protocol::Resume>(r.body))
        return protocol::encodeReply({r.id, protocol::SessionReply{"u_1", "ayse", "Ayşe", "s-1"}});
    if (const auto* e = std::get_if<protocol::LogEvent>(&r.body)) {
        if (e->eventKey == "hold") return std::nullopt;
        return protocol::encodeReply({r.id, protocol::LogEventReply{{{"g", protocol::Value{20444}}}}});
    }
    if (std::holds_alternative<protocol::LeaderboardEntries>(r.body)) {
        protocol::LeaderboardEntriesReply reply;
        // Only "bp" gets an entry, whatever boards were asked for, so a request for "bp" and "dp"
        // shows how a board without one is reported.
        reply.entries["bp"] = protocol::Entry{3, "u_1", "Ayşe", {{"p", protocol::Value{1200}}}};
        return protocol::encodeReply({r.id, reply});
    }
    return protocol::encodeError(r.id, protocol::ErrorCode::kInternal, "not scripted");
}

// Holds one peer and one client per test. Callbacks and the client's settings point back into the
// fixture or the test body, so the client must not outlive them.
class WebSocketClientTest : public ::testing::Test {
protected:
    void SetUp() override { connect(peer.port()); }

    // Called again by a test that wants another port; that test resets the client first, so the
    // old client is gone before its transport is replaced.
    void connect(std::uint16_t port) {
        WebSocketSettings s;
        s.port = port;
        // Short back-off keeps a reconnect well inside the 10 s that pumpUntil allows.
        s.reconnectInitialSeconds = 0.01;
        s.reconnectMaxSeconds = 0.05;
        transport = std::make_shared<WebSocketClient>(s);
        ClientSettings settings;
        settings.realClock = [this] { return clock; };  // time-outs only when the test moves it
        settings.log = [this](std::string_view line) { logLines.emplace_back(line); };
        client.emplace(transport, std::move(settings));
    }

    // Network replies take real time to come; this pumps like frames do until cond holds.
    template <class Cond>
    bool pumpUntil(Cond cond) {
        // Measured on the steady clock, not on the fixture's clock, which stands still while this
        // loop runs.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < giveUp) {
            // Delivers before testing cond, because cond usually looks at a variable that a
            // callback sets during this call.
            client->deliverPending();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Counts requests over all connections since the peer started, including a Resume the
    // transport sends by itself.
    bool peerHas(std::size_t n) {
        return pumpUntil([&] { return peer.requestCount() >= n; });
    }

    // Members are destroyed in reverse order: the client goes first, then the transport, then the
    // peer, while clock and logLines, which the client's lambdas use, are still alive.
    double clock = 0;
    std::vector<std::string> logLines;
    WebSocketPeer peer{serverScript};
    std::shared_ptr<WebSocketClient> transport;
    std::optional<Client> client;
};

TEST_F(WebSocketClientTest, RepliesAndMessagesRunOnTheMainThreadAtThePump) {
    const auto mainThread = std::this_thread::get_id();
    std::optional<LogEventResponse> event;
    std::optional<LeaderboardEntriesResponse> entries;
    std::optional<ChallengeIssuedMessage> issued;
    std::vector<std::thread::id> threads;
    client->send(LogEventRequest("dene").setInt("g", 0), [&](const LogEventResponse& r) {
        threads.push_back(std::this_thread::get_id());
        event = r;
    });
    client->send(LeaderboardEntriesRequest{{{"bp", "dp"}, {}}}, [&](const LeaderboardEntriesResponse& r) {
        threads.push_back(std::this_thread::get_id());
        entries = r;
    });
    client->addListener<ChallengeIssuedMessage>([&](const ChallengeIssuedMessage& m) {
        threads.push_back(std::this_thread::get_id());
        issued = m;
    });
    // Having both replies also proves that the peer has listed this connection; a push sent
    // earlier could find no session to go to.
    ASSERT_TRUE(pumpUntil([&] { return event && entries; }));
    peer.sendToAll(protocol::encodePush(protocol::ChallengeIssued{"c7", "Bo", "u_2"}));
    ASSERT_TRUE(pumpUntil([&] { return issued.has_value(); }));

    EXPECT_FALSE(event->hasErrors);
    EXPECT_EQ(event->scriptData.getLong("g"), 20444);
    ASSERT_NE(entries->entry("bp"), nullptr);
    EXPECT_EQ(entries->entry("bp")->getLong("rank"), 3);
    EXPECT_EQ(entries->entry("bp")->getLong("p"), 1200);
    EXPECT_EQ(entries->entry("dp"), nullptr);  // no entry on that board
    EXPECT_EQ(*issued, (ChallengeIssuedMessage{"c7", "Bo", "u_2"}));
    for (auto id : threads) EXPECT_EQ(id, mainThread);

    // What crossed the wire: the typed int attribute as a JSON integer.
    const auto sent = peer.requests();
    ASSERT_GE(sent.size(), 2u);
    const auto* e = std::get_if<protocol::LogEvent>(&sent[0].body);
    ASSERT_NE(e, nullptr);
    // An explicit 0 must arrive as a value, not be left out as if it were unset.
    EXPECT_EQ(e->attributes, (protocol::Values{{"g", protocol::Value{0}}}));
}

TEST_F(WebSocketClientTest, ServerErrorSetsTheErrorFlag) {
    std::optional<AuthenticationResponse> got;
    client->send(AuthenticationRequest{"ayse", "wrong"}, [&](const AuthenticationResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_TRUE(got->hasErrors);
    EXPECT_EQ(got->errorCode, "invalid_credentials");
}

TEST_F(WebSocketClientTest, UnansweredRequestTimesOutAndItsLateReplyIsDropped) {
    int calls = 0;
    std::string code;
    client->send(LogEventRequest("hold"), [&](const LogEventResponse& r) {
        ++calls;
        code = r.errorCode;
    });
    // Makes sure the request has reached the peer, so the time-out below hits one that is really
    // in flight.
    ASSERT_TRUE(peerHas(1));
    client->deliverPending();
    EXPECT_EQ(calls, 0);
    // Moves the client's clock from 0 to 10 at once; the pump before it, still at 0, must not
    // report a time-out.
    clock += 10;
    client->deliverPending();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, kErrorTimeout);

    // The server answers after all; a later request still gets its own reply, the old one none.
    peer.sendToAll(protocol::encodeReply({peer.requests()[0].id, protocol::LogEventReply{}}));
    std::optional<LogEventResponse> next;
    // The late reply was posted before this request was sent, so it comes first on the same
    // connection. Once next is set, the late frame has already arrived, which gives the check on
    // calls its meaning.
    client->send(LogEventRequest("dene"), [&](const LogEventResponse& r) { next = r; });
    ASSERT_TRUE(pumpUntil([&] { return next.has_value(); }));
    EXPECT_FALSE(next->hasErrors);
    EXPECT_EQ(calls, 1);
}

TEST_F(WebSocketClientTest, ReconnectsAfterADropAndResumesTheSessionFirst) {
    std::optional<AuthenticationResponse> signedIn;
    client->send(AuthenticationRequest{"ayse", "pw"}, [&](const AuthenticationResponse& r) { signedIn = r; });
    ASSERT_TRUE(pumpUntil([&] { return signedIn.has_value(); }));
    ASSERT_FALSE(signedIn->hasErrors);
    EXPECT_EQ(signedIn->userId, "u_1");

    std::optional<LogEventResponse> held;
    client->send(LogEventRequest("hold"), [&](const LogEventResponse& r) { held = r; });
    // Counts the sign-in and the held event. Dropping before the second has arrived would not test
    // a request in flight.
    ASSERT_TRUE(peerHas(2));
    peer.dropAll();
    // The held event fails with the connection and is not sent again; the exact count of four
    // requests below depends on that.
    ASSERT_TRUE(pumpUntil([&] { return held.has_value(); }));
    EXPECT_TRUE(held->hasErrors);
    EXPECT_EQ(held->errorCode, kErrorDisconnected);

    std::optional<LogEventResponse> after;
    client->send(LogEventRequest("dene").setInt("g", 0), [&](const LogEventResponse& r) { after = r; });
    ASSERT_TRUE(pumpUntil([&] { return after.has_value(); }));
    EXPECT_FALSE(after->hasErrors) << after->errorCode;
    EXPECT_EQ(after->scriptData.getLong("g"), 20444);
    EXPECT_GE(transport->connections(), 2u);
    EXPECT_GE(peer.accepted(), 2);

    // On the new connection the session came back before the event.
    const auto sent = peer.requests();
    // In order: 0 Authenticate, 1 the held event, 2 Resume, 3 the new event. A resent "hold" or a
    // second Resume would make it more than four.
    ASSERT_EQ(sent.size(), 4u);
    const auto* resume = std::get_if<protocol::Resume>(&sent[2].body);
    ASSERT_NE(resume, nullptr);
    // This is the session the script gave out in its answer to the sign-in.
    EXPECT_EQ(resume->session, "s-1");
    EXPECT_NE(std::get_if<protocol::LogEvent>(&sent[3].body), nullptr);
}

TEST_F(WebSocketClientTest, AnswersServerPings) {
    // The peer's side of the handshake may finish after the client's; ping once it has.
    ASSERT_TRUE(pumpUntil([&] { return transport->connected() && peer.accepted() >= 1; }));
    peer.pingAll();
    EXPECT_TRUE(pumpUntil([&] { return peer.pongs() >= 1; }));
}

// A broken frame fails only the request it names; the connection and the next reply are fine.
TEST_F(WebSocketClientTest, UnreadableServerFramesFailTheirRequestAndKeepTheConnection) {
    std::optional<LogEventResponse> held;
    client->send(LogEventRequest("hold"), [&](const LogEventResponse& r) { held = r; });
    ASSERT_TRUE(peerHas(1));
    // The id is read from the recorded request, since the broken reply must carry the one the
    // client really used.
    const std::int64_t wireId = peer.requests()[0].id;
    // The first two frames carry no request id, so they can only be logged. The third names the
    // held request but holds 1.5 as a value, which makes that request fail. They are sent in this
    // order, so all three have been handled once held is set.
    peer.sendToAll("not json at all");
    peer.sendToAll(R"({"type":"challengeExploded","challengeId":"c"})");
    peer.sendToAll(R"({"id":)" + std::to_string(wireId) + R"(,"scriptData":{"g":1.5}})");
    ASSERT_TRUE(pumpUntil([&] { return held.has_value(); }));
    EXPECT_TRUE(held->hasErrors);
    EXPECT_EQ(held->errorCode, kErrorBadReply);

    std::optional<LogEventResponse> next;
    client->send(LogEventRequest("dene"), [&](const LogEventResponse& r) { next = r; });
    ASSERT_TRUE(pumpUntil([&] { return next.has_value(); }));
    EXPECT_FALSE(next->hasErrors);
    EXPECT_EQ(transport->connections(), 1u);
    std::size_t unreadable = 0;
    // Each comparison adds 0 or 1, giving the number of matching lines: one for each of the three
    // frames.
    for (const auto& line : logLines) unreadable += line.find("unreadable frame") != std::string::npos;
    EXPECT_EQ(unreadable, 3u);
}

// Nobody listening: a request fails with the connection attempt it waited for, long before its
// time-out, and the next request makes a new attempt at once. The port is bound and held, never
// listened on, for the whole test: connecting to it is refused, and no test running alongside
// can start listening there.
TEST_F(WebSocketClientTest, UnreachableServerFailsRequestsWithTheFailedAttempt) {
    // Never run: opening and binding the socket are synchronous calls.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket held(io);
    held.open(boost::asio::ip::tcp::v4());
    // Port 0 lets the system pick a free port, which is read back on the next line.
    held.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    const std::uint16_t closedPort = held.local_endpoint().port();
    // Ends the client that SetUp connected to the working peer before another takes its place.
    client.reset();
    connect(closedPort);
    // The second round shows that a request after a failure gets its own answer too, while the log
    // still holds a single line for both.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::optional<AccountDetailsResponse> got;
        client->send(AccountDetailsRequest{}, [&](const AccountDetailsResponse& r) { got = r; });
        ASSERT_TRUE(pumpUntil([&] { return got.has_value(); })) << "the clock never moved: no time-out";
        EXPECT_TRUE(got->hasErrors);
        EXPECT_EQ(got->errorCode, kErrorDisconnected);
        EXPECT_FALSE(transport->connected());
    }
    std::size_t unreachable = 0;
    for (const auto& line : logLines) unreachable += line.find("cannot reach the server") != std::string::npos;
    EXPECT_EQ(unreachable, 1u) << "one line per outage";
}

// A run in fixed frames waits for the replies in flight before its next frame, and only once
// for a request nobody answers.
TEST_F(WebSocketClientTest, AwaitRepliesWaitsForTheAnswersInFlight) {
    std::optional<LogEventResponse> day;
    client->send(LogEventRequest("dene").setInt("g", 0), [&](const LogEventResponse& r) { day = r; });
    client->awaitReplies(10.0);
    // awaitReplies only waits until the reply is queued; the callback runs in this call.
    client->deliverPending();
    ASSERT_TRUE(day.has_value()) << "the reply was queued before awaitReplies returned";
    EXPECT_FALSE(day->hasErrors);

    std::optional<LogEventResponse> held;
    client->send(LogEventRequest("hold"), [&](const LogEventResponse& r) { held = r; });
    const auto t0 = std::chrono::steady_clock::now();
    client->awaitReplies(0.2);
    const auto waited = std::chrono::steady_clock::now() - t0;
    // Allows 10 ms less than the 0.2 s asked for, as tolerance in timing.
    EXPECT_GE(waited, std::chrono::milliseconds(190));
    const auto t1 = std::chrono::steady_clock::now();
    client->awaitReplies(0.2);
    // The held request was already waited for in full, so this call must return well before
    // another 0.2 s has passed.
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::milliseconds(100)) << "waited for once only";
    client->deliverPending();
    // The fixture's clock has not moved, so the request has not timed out either: it is still
    // open.
    EXPECT_FALSE(held.has_value());
}

TEST(WebSocketSettings, ParsesServerUrls) {
    const struct {
        std::string url;
        bool ok;
        std::string host;
        std::uint16_t port;
        std::string path;
    } cases[] = {
        {"ws://127.0.0.1:7350/ws", true, "127.0.0.1", 7350, "/ws"},
        {"ws://localhost:9000", true, "localhost", 9000, "/ws"},
        {"ws://[::1]:81/x", true, "::1", 81, "/x"},
        {"http://127.0.0.1:7350/ws", false, "", 0, ""},
        {"ws://127.0.0.1/ws", true, "127.0.0.1", 80, "/ws"},  // a URL's own default ports
        {"wss://play.example.org/ws", true, "play.example.org", 443, "/ws"},
        {"ws://127.0.0.1:0/ws", false, "", 0, ""},
        {"ws://127.0.0.1:70000/ws", false, "", 0, ""},
        {"ws://127.0.0.1:12ab/ws", false, "", 0, ""},
        {"ws://:7350/ws", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto s = WebSocketSettings::fromUrl(c.url);
        ASSERT_EQ(s.has_value(), c.ok);
        if (!s) continue;
        EXPECT_EQ(s->host, c.host);
        EXPECT_EQ(s->port, c.port);
        EXPECT_EQ(s->path, c.path);
    }
}

}  // namespace
}  // namespace backend
