// Duels end to end: two players on their own connections, every ending, refused results.

#include <gtest/gtest.h>

#include <algorithm>

#include "server/core/Challenges.hpp"

#include "tests/server/ServerFixture.hpp"

namespace servertest {
namespace {

using I = std::int64_t;

std::string typeOfPush(const std::optional<protocol::Push>& p) {
    return p ? std::string(protocol::typeName(*p)) : std::string("(none)");
}

class Challenges : public ServerFixture {
protected:
    struct Duel {
        std::unique_ptr<TestClient> challenger, invited;
        protocol::SessionReply challengerAccount, invitedAccount;
        std::string id;
    };

    Duel issue(const std::string& tag) {
        Duel d{client(), client(), {}, {}, {}};
        d.challengerAccount = registerOn(*d.challenger, "ch_" + tag, "pw-12345", "Challenger " + tag);
        d.invitedAccount = registerOn(*d.invited, "in_" + tag);
        auto r = d.challenger->call(protocol::CreateChallenge{
            "ch1", "PRIVATE", {d.invitedAccount.userId}, 1, 1, "9999-12-31T23:59:59.9999999Z", true});
        auto* created = r ? std::get_if<protocol::CreateChallengeReply>(&r->body) : nullptr;
        EXPECT_NE(created, nullptr);
        if (!created) return d;
        d.id = created->challengeInstanceId;
        auto issued = d.invited->nextPush();
        EXPECT_EQ(typeOfPush(issued), "challengeIssued");
        if (issued) {
            auto& msg = std::get<protocol::ChallengeIssued>(*issued);
            EXPECT_EQ(msg.challengeId, d.id);
            EXPECT_EQ(msg.who, "Challenger " + tag);
            EXPECT_EQ(msg.challengerId, d.challengerAccount.userId);
            EXPECT_EQ(msg.challengerPoints, 0) << "no duel points submitted yet";
        }
        return d;
    }

    void start(Duel& d) {
        auto r = d.invited->call(protocol::AcceptChallenge{d.id});
        ASSERT_TRUE(r && std::holds_alternative<protocol::AcceptChallengeReply>(r->body));
        EXPECT_EQ(typeOfPush(d.challenger->nextPush()), "challengeStarted");
        EXPECT_EQ(typeOfPush(d.invited->nextPush()), "challengeStarted");
    }
};

TEST_F(Challenges, EveryEndingOfARunningDuel) {
    struct Case {
        std::string name;
        bool challengerReports;  // who sends the result
        std::string eventKey;
        protocol::Values attributes;  // challenge id added by the test
        std::string senderGets, otherGets;
        protocol::Values lostScriptData;
    };
    const std::vector<Case> cases{
        {"won by an exact hit",
         true,
         "chalEv",
         {{"kacS", I{12}}, {"kacY", I{0}}},
         "challengeWon",
         "challengeLost",
         {{"kacS", I{12}}, {"kacY", I{0}}}},
        {"won by approximation",
         false,
         "chalEv",
         {{"kacS", I{0}}, {"kacY", I{3}}},
         "challengeWon",
         "challengeLost",
         {{"kacS", I{0}}, {"kacY", I{3}}}},
        {"drawn", true, "chalDraw", {}, "challengeDrawn", "challengeDrawn", {}},
    };
    int n = 0;
    for (const auto& tc : cases) {
        Duel d = issue("e" + std::to_string(n++));
        start(d);
        TestClient& sender = tc.challengerReports ? *d.challenger : *d.invited;
        TestClient& other = tc.challengerReports ? *d.invited : *d.challenger;
        protocol::Values attributes = tc.attributes;
        attributes[tc.eventKey == "chalDraw" ? "challengeID" : "challengeid"] = d.id;
        auto r = event(sender, tc.eventKey, attributes);
        ASSERT_TRUE(r) << tc.name;
        EXPECT_FALSE(errorOf(*r)) << tc.name;
        auto mine = sender.nextPush();
        auto theirs = other.nextPush();
        EXPECT_EQ(typeOfPush(mine), tc.senderGets) << tc.name;
        EXPECT_EQ(typeOfPush(theirs), tc.otherGets) << tc.name;
        if (theirs && std::holds_alternative<protocol::ChallengeLost>(*theirs)) {
            EXPECT_EQ(std::get<protocol::ChallengeLost>(*theirs).scriptData, tc.lostScriptData) << tc.name;
            EXPECT_EQ(std::get<protocol::ChallengeLost>(*theirs).challengeId, d.id);
        }
        // a result after the end is refused, by either player
        auto late = event(other, "chalDraw", {{"challengeID", d.id}});
        EXPECT_EQ(errorOf(*late), protocol::ErrorCode::kChallengeEnded) << tc.name;
    }
}

TEST_F(Challenges, DeclineTellsTheChallenger) {
    Duel d = issue("dec");
    auto r = d.invited->call(protocol::DeclineChallenge{d.id});
    ASSERT_TRUE(r && std::holds_alternative<protocol::DeclineChallengeReply>(r->body));
    EXPECT_EQ(typeOfPush(d.challenger->nextPush()), "challengeDeclined");
    auto accept = d.invited->call(protocol::AcceptChallenge{d.id});
    EXPECT_EQ(errorOf(*accept), protocol::ErrorCode::kChallengeEnded);
}

TEST_F(Challenges, ChallengerLeavingBeforeAnAnswerWithdrawsIt) {
    for (bool abrupt : {false, true}) {
        Duel d = issue(abrupt ? "wa" : "wc");
        if (abrupt)
            d.challenger->abort();
        else
            d.challenger->close();
        EXPECT_EQ(typeOfPush(d.invited->nextPush()), "challengeWithdrawn") << (abrupt ? "dropped" : "closed");
        auto accept = d.invited->call(protocol::AcceptChallenge{d.id});
        EXPECT_EQ(errorOf(*accept), protocol::ErrorCode::kChallengeEnded);
    }
}

TEST_F(Challenges, RefusedOperations) {
    Duel d = issue("ref");
    auto outsider = client();
    registerOn(*outsider, "outsider");
    struct Case {
        std::string name;
        TestClient* who;
        protocol::RequestBody body;
        protocol::ErrorCode code;
    };
    const std::vector<Case> before{
        {"outsider accepts", outsider.get(), protocol::AcceptChallenge{d.id}, protocol::ErrorCode::kNotParticipant},
        {"challenger accepts own", d.challenger.get(), protocol::AcceptChallenge{d.id},
         protocol::ErrorCode::kNotParticipant},
        {"unknown challenge", d.invited.get(), protocol::AcceptChallenge{"ch_nope"}, protocol::ErrorCode::kNotFound},
        {"result before start", d.invited.get(),
         protocol::LogEvent{"chalEv", {{"challengeid", d.id}, {"kacS", I{1}}, {"kacY", I{0}}}},
         protocol::ErrorCode::kChallengeEnded},
        {"self challenge", d.challenger.get(),
         protocol::CreateChallenge{"ch1", "PRIVATE", {d.challengerAccount.userId}, 1, 1, "9999-12-31T23:59:59Z", true},
         protocol::ErrorCode::kBadRequest},
        {"unknown opponent", d.challenger.get(),
         protocol::CreateChallenge{"ch1", "PRIVATE", {"u_missing"}, 1, 1, "9999-12-31T23:59:59Z", true},
         protocol::ErrorCode::kNotFound},
        {"bad end time", d.challenger.get(),
         protocol::CreateChallenge{"ch1", "PRIVATE", {d.invitedAccount.userId}, 1, 1, "tomorrow", true},
         protocol::ErrorCode::kBadRequest},
    };
    for (const auto& tc : before) {
        auto r = tc.who->call(tc.body);
        ASSERT_TRUE(r) << tc.name;
        EXPECT_EQ(errorOf(*r), tc.code) << tc.name;
    }
    start(d);
    auto outsiderResult = event(*outsider, "chalEv", {{"challengeid", d.id}, {"kacS", I{5}}, {"kacY", I{0}}});
    EXPECT_EQ(errorOf(*outsiderResult), protocol::ErrorCode::kNotParticipant);
    auto unknown = event(*d.invited, "chalDraw", {{"challengeID", std::string("ch_nope")}});
    EXPECT_EQ(errorOf(*unknown), protocol::ErrorCode::kNotFound);
    // the refused results did not end it: a participant still can
    auto draw = event(*d.invited, "chalDraw", {{"challengeID", d.id}});
    EXPECT_FALSE(errorOf(*draw));
    EXPECT_EQ(typeOfPush(d.challenger->nextPush()), "challengeDrawn");
}

TEST_F(Challenges, DroppedConnectionMarksThePlayerOffline) {
    auto watcher = client();
    registerOn(*watcher, "watcher");
    std::string userId;
    {
        auto c = client();
        userId = registerOn(*c, "leaver").userId;
        event(*c, "onlinePlayers", {{"online", I{1}}, {"dp", I{320}}});
        auto e = own(*watcher, "onlinePlayers", userId);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->values.at("online"), protocol::Value{I{1}});
        c->abort();
    }
    // The server writes the player offline before it logs the connection as closed; others see
    // it once that write is stored.
    ASSERT_TRUE(logs_.waitFor({"\"connection closed\"", "\"userId\":\"" + userId + "\""}));
    std::optional<protocol::Entry> e;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do e = own(*watcher, "onlinePlayers", userId);
    while (e && e->values.at("online") != protocol::Value{I{0}} && std::chrono::steady_clock::now() < giveUp);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->values.at("online"), protocol::Value{I{0}});
    EXPECT_EQ(e->values.at("dp"), protocol::Value{I{320}}) << "the duel points stay";
}

// An unanswered challenge ends at its end time, or a minute after it was made at the latest:
// the server withdraws it (on the injected clock), and its place is free again.
TEST_F(Challenges, UnansweredChallengeIsWithdrawnAtItsEnd) {
    Duel d = issue("late");
    nowMs_ += 60 * 1000 + 1;
    auto withdrawn = d.invited->nextPush();
    EXPECT_EQ(typeOfPush(withdrawn), "challengeWithdrawn");
    auto accept = d.invited->call(protocol::AcceptChallenge{d.id});
    EXPECT_EQ(errorOf(*accept), protocol::ErrorCode::kChallengeEnded);
}

// A challenger holds a few unanswered challenges, fewer still to one player: a burst of
// invitations is refused at the server instead of flooding the invited player, who stays
// connected and served; the challenger leaving withdraws only what it held.
TEST_F(Challenges, InvitationsArePerChallengerLimited) {
    Duel d = issue("burst");  // one to this player already
    std::vector<std::unique_ptr<TestClient>> others;
    std::vector<std::string> otherIds;
    for (int i = 0; i < 4; ++i) {
        others.push_back(client());
        otherIds.push_back(registerOn(*others.back(), "other" + std::to_string(i)).userId);
    }
    auto create = [&](const std::string& to) {
        auto r = d.challenger->call(
            protocol::CreateChallenge{"ch1", "PRIVATE", {to}, 1, 1, std::string(protocol::kEndOfTime), true});
        return r ? errorOf(*r) : std::optional<protocol::ErrorCode>(protocol::ErrorCode::kInternal);
    };
    std::vector<std::optional<protocol::ErrorCode>> toVictim;
    for (int i = 0; i < 100; ++i) toVictim.push_back(create(d.invitedAccount.userId));
    EXPECT_EQ(toVictim.front(), std::nullopt) << "a second one to the same player is still fine";
    EXPECT_EQ(std::count(toVictim.begin(), toVictim.end(), protocol::ErrorCode::kRateLimited), 99);
    EXPECT_EQ(create(otherIds[0]), std::nullopt);
    EXPECT_EQ(create(otherIds[1]), std::nullopt);
    EXPECT_EQ(create(otherIds[2]), protocol::ErrorCode::kRateLimited) << "four open in all";
    auto details = d.invited->call(protocol::AccountDetails{});
    ASSERT_TRUE(details) << "the invited player is still connected";
    EXPECT_EQ(d.invited->queuedPushes(), 1u) << "one more invitation, not a hundred";
    d.challenger->close();
    EXPECT_EQ(typeOfPush(d.invited->nextPush()), "challengeIssued");
    EXPECT_EQ(typeOfPush(d.invited->nextPush()), "challengeWithdrawn");
    EXPECT_EQ(typeOfPush(d.invited->nextPush()), "challengeWithdrawn");
}

// The invited player computes the stake from the challenger's true duel points.
TEST_F(Challenges, TheInvitationCarriesTheChallengersDuelPoints) {
    auto challenger = client(), invited = client();
    registerOn(*challenger, "strong");
    const std::string to = registerOn(*invited, "weak").userId;
    event(*challenger, "dp", {{"p", I{620}}});
    challenger->call(protocol::CreateChallenge{"ch1", "PRIVATE", {to}, 1, 1, std::string(protocol::kEndOfTime), true});
    auto issued = invited->nextPush();
    ASSERT_EQ(typeOfPush(issued), "challengeIssued");
    EXPECT_EQ(std::get<protocol::ChallengeIssued>(*issued).challengerPoints, 620);
}

// A player whose connection goes in the middle of a duel loses it to the one who stayed, once the
// grace is over; a result of the one who left is refused afterwards.
TEST_F(Challenges, APlayerGoneMidRoundLosesToTheOneWhoStayed) {
    Duel d = issue("gone");
    start(d);
    d.invited->abort();
    ASSERT_TRUE(logs_.waitFor({"\"connection closed\"", "\"userId\":\"" + d.invitedAccount.userId + "\""}));
    nowMs_ += 4000;
    EXPECT_EQ(d.challenger->queuedPushes(), 0u) << "within the grace the duel goes on";
    nowMs_ += 1001;
    auto won = d.challenger->nextPush();
    EXPECT_EQ(typeOfPush(won), "challengeWon");
    auto late = d.challenger->call(protocol::LogEvent{"chalDraw", {{"challengeID", d.id}}});
    EXPECT_EQ(errorOf(*late), protocol::ErrorCode::kChallengeEnded) << "it ended once";
}

// A reconnect that resumes the session within the grace keeps the duel going.
TEST_F(Challenges, AResumeWithinTheGraceKeepsTheDuel) {
    Duel d = issue("blip");
    start(d);
    auto again = client();
    d.invited->abort();
    ASSERT_TRUE(logs_.waitFor({"\"connection closed\"", "\"userId\":\"" + d.invitedAccount.userId + "\""}));
    auto resumed = again->call(protocol::Resume{d.invitedAccount.session});
    ASSERT_TRUE(resumed && std::holds_alternative<protocol::SessionReply>(resumed->body));
    nowMs_ += 10'000;
    auto ev = again->call(protocol::LogEvent{"chalEv", {{"challengeid", d.id}, {"kacS", I{20}}, {"kacY", I{0}}}});
    EXPECT_FALSE(errorOf(*ev));
    EXPECT_EQ(typeOfPush(again->nextPush()), "challengeWon");
    EXPECT_EQ(typeOfPush(d.challenger->nextPush()), "challengeLost");
}

// A duel nobody reports on (both games paused, or both waiting on each other) ends at the round's
// deadline as the games' own time-up would have ended it: the smaller best distance wins.
TEST_F(Challenges, ADuelNobodyReportsOnIsDecidedAtItsDeadline) {
    struct Case {
        const char* name;
        std::int64_t challengerBest, invitedBest;
        std::string challengerGets, invitedGets;
    };
    const Case cases[] = {{"closer challenger", 2, 5, "challengeWon", "challengeLost"},
                          {"only the invited came close", 0, 4, "challengeLost", "challengeWon"},
                          {"equal", 3, 3, "challengeDrawn", "challengeDrawn"},
                          {"nobody came close", 0, 0, "challengeDrawn", "challengeDrawn"}};
    int n = 0;
    for (const Case& c : cases) {
        Duel d = issue("late" + std::to_string(n++));
        start(d);
        event(*d.challenger, "chalP", {{"p", I{c.challengerBest}}});
        event(*d.invited, "chalP", {{"p", I{c.invitedBest}}});
        nowMs_ += 90'001;
        auto a = d.challenger->nextPush();
        auto b = d.invited->nextPush();
        EXPECT_EQ(typeOfPush(a), c.challengerGets) << c.name;
        EXPECT_EQ(typeOfPush(b), c.invitedGets) << c.name;
        const bool challengerWon = c.challengerGets == "challengeWon";
        auto& lost = challengerWon ? b : a;
        if (lost && std::holds_alternative<protocol::ChallengeLost>(*lost)) {
            EXPECT_EQ(std::get<protocol::ChallengeLost>(*lost).scriptData.at("kacY"),
                      protocol::Value{challengerWon ? c.challengerBest : c.invitedBest})
                << "the winner's distance, " << c.name;
        }
    }
}

// The rules of one challenge, on the service's own clock.
TEST(ChallengeRules, AcceptDeclineAndTheEndTime) {
    server::Challenges challenges;
    const I t0 = 1'000'000;
    using protocol::ErrorCode;
    auto make = [&](I endTime) { return challenges.create("u_a", "u_b", endTime, t0).value()->id; };
    struct Case {
        const char* name;
        bool accept;  // else decline
        std::string who;
        I at;  // ms after creation
        std::optional<ErrorCode> code;
    };
    const Case cases[] = {
        {"accept before the end", true, "u_b", 999, std::nullopt},
        {"accept at the end", true, "u_b", 1000, std::nullopt},
        {"accept after the end", true, "u_b", 1001, ErrorCode::kChallengeEnded},
        {"accept by the challenger", true, "u_a", 0, ErrorCode::kNotParticipant},
        {"accept by an outsider", true, "u_x", 0, ErrorCode::kNotParticipant},
        {"decline by the invited", false, "u_b", 0, std::nullopt},
        {"decline by the challenger", false, "u_a", 0, ErrorCode::kNotParticipant},
        {"decline by an outsider", false, "u_x", 0, ErrorCode::kNotParticipant},
    };
    for (const Case& tc : cases) {
        const std::string id = make(t0 + 1000);
        auto r = tc.accept ? challenges.accept(tc.who, id, t0 + tc.at) : challenges.decline(tc.who, id, t0 + tc.at);
        EXPECT_EQ(r.ok() ? std::nullopt : std::optional<ErrorCode>(r.error().code), tc.code) << tc.name;
        challenges.userLeft("u_a", t0);  // frees the challenger's places for the next case
    }
}

// A step this copy took that could not be stored: after a storage failure the challenge is as
// it was before; lost to a step another server stored first, it stays closed until that
// server's push tells what the stored row holds.
TEST(ChallengeRules, AStepNotStoredIsUndoneOrFollowsTheStoredRow) {
    using server::ChallengeState;
    server::Challenges challenges;
    const I t0 = 1'000'000;
    auto make = [&](I endTime) { return challenges.create("u_a", "u_b", endTime, t0).value()->id; };
    auto state = [&](const std::string& id) { return challenges.find(id)->state; };

    const std::string failed = make(INT64_MAX);
    auto accepted = challenges.accept("u_b", failed, t0);
    ASSERT_TRUE(accepted.ok());
    EXPECT_EQ(accepted.value().record.from, "issued");
    EXPECT_EQ(accepted.value().record.state, "running");
    challenges.undo(accepted.value());
    EXPECT_EQ(state(failed), ChallengeState::Issued) << "a storage failure leaves the invitation open";
    auto again = challenges.accept("u_b", failed, t0);
    ASSERT_TRUE(again.ok());
    auto ended = challenges.finish("u_a", failed, server::Outcome::Draw, 0, 0, t0);
    ASSERT_TRUE(ended.ok());
    challenges.undo(again.value());
    EXPECT_EQ(state(failed), ChallengeState::Ended) << "an undo of an older step changes nothing";

    const std::string raced = make(INT64_MAX);
    auto lostAccept = challenges.accept("u_b", raced, t0);
    ASSERT_TRUE(lostAccept.ok());
    challenges.lost(lostAccept.value());
    EXPECT_EQ(state(raced), ChallengeState::Withdrawn) << "an accept lost to a withdrawal elsewhere";
    EXPECT_EQ(challenges.finish("u_b", raced, server::Outcome::Draw, 0, 0, t0).error().code,
              protocol::ErrorCode::kChallengeEnded);

    // Both nodes withdraw an invitation at its end; this one lost, as the other had it accepted:
    // that node's push sets the duel running here, from its own start.
    const std::string revived = make(t0 + 10);
    auto withdrawn = challenges.sweep(t0 + 11);
    ASSERT_EQ(withdrawn.size(), 1u);
    EXPECT_EQ(withdrawn[0].record.state, "withdrawn");
    challenges.lost(withdrawn[0]);
    challenges.mirror(server::Delivery{"u_a", protocol::ChallengeStarted{revived}}, t0 + 5, t0 + 12);
    EXPECT_EQ(state(revived), ChallengeState::Running);
    EXPECT_EQ(challenges.find(revived)->startedAtMs, t0 + 5);
    EXPECT_TRUE(challenges.finish("u_a", revived, server::Outcome::Draw, 0, 0, t0 + 13).ok());
    // A push behind this copy's own stored step changes nothing.
    challenges.mirror(server::Delivery{"u_a", protocol::ChallengeStarted{revived}}, t0 + 5, t0 + 14);
    EXPECT_EQ(state(revived), ChallengeState::Ended);

    const std::string unstored = make(INT64_MAX);
    challenges.undo(challenges.created(*challenges.find(unstored)));
    EXPECT_EQ(challenges.find(unstored), nullptr) << "a challenge never stored is forgotten";
    EXPECT_TRUE(challenges.create("u_a", "u_b", INT64_MAX, t0).ok()) << "and its place is free";
}

// Another node's stored steps, as its outbox rows carry them: a challenge not known here is
// taken as it stands and goes on here; a step behind this copy's own changes nothing, and one
// of a doubtful copy (its own step lost) sets it to what is stored.
TEST(ChallengeRules, AnotherNodesStepsMakeAndMoveTheCopy) {
    using server::ChallengeState;
    server::ChallengeLimits limits;
    limits.roundWithinMs = 100;
    limits.goneGraceMs = 50;
    server::Challenges challenges(limits);
    const I t0 = 1'000'000;
    auto record = [&](const std::string& id, const char* state, std::string winner = "") {
        return server::ChallengeRecord{id, "u_a", "u_b", "", state, t0 + 1000, t0, t0, std::move(winner)};
    };
    auto state = [&](const std::string& id) { return challenges.find(id)->state; };

    challenges.adopt(record("ch_run", "running"));
    ASSERT_NE(challenges.find("ch_run"), nullptr) << "a duel started on another node is known here";
    EXPECT_TRUE(challenges.find("ch_run")->startedElsewhere);
    EXPECT_TRUE(challenges.sweep(t0 + 120).empty()) << "the node it runs on decides it at its deadline";
    auto late = challenges.sweep(t0 + 151);
    ASSERT_EQ(late.size(), 1u) << "here only a grace later, should that node be gone";
    EXPECT_EQ(late[0].record.from, "running");
    EXPECT_EQ(late[0].record.state, "ended");

    challenges.adopt(record("ch_fin", "running"));
    auto mine = challenges.finish("u_b", "ch_fin", server::Outcome::SenderWon, 0, 0, t0 + 10);
    ASSERT_TRUE(mine.ok()) << "a result for an adopted duel counts";
    challenges.adopt(record("ch_fin", "running"));
    EXPECT_EQ(state("ch_fin"), ChallengeState::Ended) << "a step behind this copy's own changes nothing";
    challenges.adopt(record("ch_fin", "ended", "u_a"));
    EXPECT_EQ(challenges.find("ch_fin")->winnerId, "u_b") << "nor does another end while its own stands";
    challenges.lost(mine.value());
    challenges.adopt(record("ch_fin", "ended", "u_a"));
    EXPECT_EQ(challenges.find("ch_fin")->winnerId, "u_a") << "a doubtful copy takes the stored end";

    challenges.adopt(record("ch_inv", "issued"));
    EXPECT_EQ(state("ch_inv"), ChallengeState::Issued);
    challenges.adopt(record("ch_inv", "declined"));
    EXPECT_EQ(state("ch_inv"), ChallengeState::Declined);
    EXPECT_EQ(challenges.accept("u_b", "ch_inv", t0 + 1).error().code, protocol::ErrorCode::kChallengeEnded);
    challenges.adopt(record("ch_bad", "no such state"));
    EXPECT_EQ(challenges.find("ch_bad"), nullptr);
}

// Many challengers, each at its limit: expiry and leaving cost what they end, and the places
// come back; nothing is kept for ever.
TEST(ChallengeRules, SweepWithdrawsExpiredAndForgetsSettled) {
    server::ChallengeLimits limits;
    limits.answerWithinMs = 1000;
    limits.closedKeepMs = 5000;
    server::Challenges challenges(limits);
    const I t0 = 1'000'000;
    for (int p = 0; p < 1000; ++p)
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(challenges.create("u_" + std::to_string(p), "u_x" + std::to_string(i), INT64_MAX, t0).ok());
    EXPECT_FALSE(challenges.create("u_0", "u_y", INT64_MAX, t0).ok()) << "at the limit";
    EXPECT_EQ(challenges.sweep(t0 + 1000).size(), 0u) << "not past the end yet";
    EXPECT_EQ(challenges.sweep(t0 + 1001, 100000).size(), 4000u) << "every unanswered one withdrawn";
    EXPECT_TRUE(challenges.create("u_0", "u_y", INT64_MAX, t0 + 1001).ok()) << "its place is free again";
    EXPECT_EQ(challenges.sweep(t0 + 1001 + 5001, 100000).size(), 1u) << "the new one, unanswered";
    EXPECT_EQ(challenges.size(), 1u) << "the others are forgotten after their keep";
    challenges.sweep(t0 + 20000, 100000);
    EXPECT_EQ(challenges.size(), 0u) << "settled challenges are forgotten after their keep";
}

// Two accounts creating, accepting and ending duels as fast as they can (or never ending them)
// keep a bounded number in memory, and the newest duels still work.
TEST(ChallengeRules, CyclingDuelsStayBounded) {
    server::ChallengeLimits limits;
    limits.maxEnded = 100;
    limits.runningPerPlayer = 2;
    server::Challenges challenges(limits);
    const I t0 = 1'000'000;
    auto duel = [&] {
        std::string id = challenges.create("u_a", "u_b", INT64_MAX, t0).value()->id;
        EXPECT_TRUE(challenges.accept("u_b", id, t0).ok());
        return id;
    };
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(challenges.finish("u_a", duel(), server::Outcome::Draw, 0, 0, t0).ok());
    EXPECT_EQ(challenges.size(), 100u) << "the newest ended ones only";
    std::vector<std::string> left;
    for (int i = 0; i < 10; ++i) left.push_back(duel());  // never reported on
    EXPECT_EQ(challenges.size(), 102u) << "a player is in two running duels at most";
    EXPECT_EQ(challenges.finish("u_a", left[0], server::Outcome::Draw, 0, 0, t0).error().code,
              protocol::ErrorCode::kNotFound)
        << "the oldest was forgotten";
    EXPECT_TRUE(challenges.finish("u_a", left[9], server::Outcome::Draw, 0, 0, t0).ok()) << "the newest still runs";
    challenges.sweep(t0 + limits.closedKeepMs + 1, 100000);
    EXPECT_EQ(challenges.size(), 1u) << "the one nobody reported on is decided at its deadline, then kept as ended";
    challenges.sweep(t0 + 2 * limits.closedKeepMs + 2, 100000);
    EXPECT_EQ(challenges.size(), 0u);
}

}  // namespace
}  // namespace servertest
