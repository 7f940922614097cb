// Duels end to end: two players on their own connections, every ending, refused results.

#include <gtest/gtest.h>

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
        d.challengerAccount = registerOn(*d.challenger, "ch_" + tag, "pw", "Challenger " + tag);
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
    // the server notices the drop asynchronously; poll through the board
    std::optional<protocol::Entry> e;
    for (int i = 0; i < 200; ++i) {
        e = own(*watcher, "onlinePlayers", userId);
        if (e && e->values.at("online") == protocol::Value{I{0}}) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->values.at("online"), protocol::Value{I{0}});
    EXPECT_EQ(e->values.at("dp"), protocol::Value{I{320}}) << "the duel points stay";
}

}  // namespace
}  // namespace servertest
