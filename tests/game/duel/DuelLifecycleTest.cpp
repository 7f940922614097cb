// The duel on one client, row by row of its states: free, inviting, expired, invited, accepting,
// expiring, countdown, playing, waiting, finished; with the scripted backend.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/online/pauseController.hpp"
#include "tests/game/duel/DuelFixture.hpp"

namespace duel_test {
namespace {

// [SECTION] the challenger

TEST(Challenger, WithoutLivesTheInviteButtonOnlyShowsTheNoLivesPanel) {
    Duel t;
    t.p.hak = 0;
    t.pick();
    t.s.call(&t.d, &düelloManager::createChallenge);
    t.s.drive.advance(10);
    EXPECT_TRUE(Screen::shown(t.p.hakYokPanel));
    EXPECT_TRUE(t.fake.requests().empty()) << "nothing is sent";
    EXPECT_TRUE(t.p.duelAvailable);
}

TEST(Challenger, CreatesAPrivateChallengeOnADrawnPuzzleAndSendsItsNumbers) {
    Duel t;
    t.p.hak = 1;
    t.pick("Bora", "u_bora");
    t.s.random->script(1, 10, {9, 1, 5, 7, 3});
    t.s.random->script(20, 99, {98});
    t.s.random->script(110, 1000, {999});
    t.s.call(&t.d, &düelloManager::createChallenge);
    const auto* r = t.open(RequestKind::kCreateChallenge);
    ASSERT_NE(r, nullptr);
    const auto& c = *r->as<backend::CreateChallengeRequest>();
    EXPECT_EQ(c.challengeShortCode, "ch1");
    EXPECT_EQ(c.accessType, "PRIVATE");
    EXPECT_EQ(c.usersToChallenge, std::vector<std::string>{"u_bora"});
    EXPECT_EQ(c.minPlayers, 1);
    EXPECT_EQ(c.maxPlayers, 1);
    EXPECT_EQ(c.endTime, std::string(backend::kEndOfTime));
    EXPECT_TRUE(c.autoStartJoinedChallengeOnMaxPlayers);
    EXPECT_FALSE(t.p.duelAvailable);
    EXPECT_FALSE(t.d.duelOn);
    EXPECT_EQ(t.p.hak, 1) << "the life is spent at the countdown";

    backend::CreateChallengeResponse reply;
    reply.challengeInstanceId = "ch_7";
    t.answer(RequestKind::kCreateChallenge, reply);
    EXPECT_EQ(t.d.challengeInstanceId, "ch_7");
    EXPECT_EQ(t.s.soal->challengeid, "ch_7");
    EXPECT_TRUE(Screen::shown(t.d.düelloDavetYanıt));
    EXPECT_FALSE(Screen::shown(t.d.düelloDavetp1));
    EXPECT_EQ(t.s.eventLines(), std::vector<std::string>{"randomNumbers r1=int:9 r2=int:1 r3=int:5 r4=int:7 r5=int:3 "
                                                         "r6=int:98 rMain=int:999"});
}

TEST(Challenger, DrawnPuzzlesStayInTheirRanges) {
    Duel t;
    t.pick();
    for (int i = 0; i < 200; ++i) {
        t.s.call(&t.d, &düelloManager::createChallenge);
        for (int v : {t.board.r1, t.board.r2, t.board.r3, t.board.r4, t.board.r5}) ASSERT_TRUE(v >= 1 && v <= 9) << v;
        ASSERT_TRUE(t.board.r6 >= 20 && t.board.r6 <= 98) << t.board.r6;
        ASSERT_TRUE(t.board.rMain >= 110 && t.board.rMain <= 999) << t.board.rMain;
    }
}

TEST(Challenger, ADeclineShowsTheDeclinedPageAndTheExpiryFreesThePlayer) {
    Duel t;
    t.pick();
    t.create();
    t.push(backend::ChallengeDeclinedMessage{"ch_1"});
    EXPECT_TRUE(Screen::shown(t.d.düelloDavetRed));
    EXPECT_FALSE(Screen::shown(t.d.düelloDavetYanıt));
    EXPECT_FALSE(t.p.duelAvailable) << "until the expiry, 9 s after the creation";
    t.s.drive.advance(9);
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_TRUE(t.board.ChSüreDoldu);
}

// A challenge the server refuses (oneself, a player gone) shows "not accepted" at once and frees
// the player; its time-out later changes nothing.
TEST(Challenger, ARefusedChallengeShowsTheDeclinedPageAtOnce) {
    Duel t;
    t.pick();
    t.s.call(&t.d, &düelloManager::createChallenge);
    t.fail(RequestKind::kCreateChallenge, "bad_request");
    EXPECT_TRUE(Screen::shown(t.d.düelloDavetRed));
    EXPECT_FALSE(Screen::shown(t.d.düelloDavetYanıt));
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_TRUE(t.s.logs->contains("Challenge refused (bad_request)"));
    t.s.drive.advance(9.1);
    EXPECT_FALSE(t.board.ChSüreDoldu) << "nothing left for the time-out";
}

TEST(Challenger, NoAnswerIn9SecondsShowsTheDeclinedPageAndSendsNothing) {
    Duel t;
    t.pick();
    t.create();
    t.answerEvents();
    t.fake.clear();
    t.s.drive.advance(8.9);
    EXPECT_FALSE(t.board.ChSüreDoldu);
    t.s.drive.advance(0.2);
    EXPECT_TRUE(t.board.ChSüreDoldu);
    EXPECT_TRUE(Screen::shown(t.d.düelloDavetRed));
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_TRUE(t.fake.requests().empty());
}

// An acceptance between 9 and 10 s: the challenge starts, the challenger's client closes it as a
// draw and shows the declined page once that is answered.
TEST(Challenger, ALateStartIsClosedAsADraw) {
    Duel t;
    t.pick();
    t.create("ch_9");
    t.s.drive.advance(9.5);
    t.answerEvents();
    t.start("ch_9");
    EXPECT_TRUE(t.d.duelOn);
    const auto* draw = t.fake.lastEvent("chalDraw");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(std::get<std::string>(draw->attribute("challengeID")->value), "ch_9");
    t.answerEvents();
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_TRUE(Screen::shown(t.d.düelloDavetRed));
    EXPECT_NE(t.p.gameType, GameType::kDuel) << "no round";
    t.s.drive.advance(6);
    EXPECT_EQ(t.p.hak, 5) << "no countdown, no life spent";
}

// A challenge made while an earlier one still waits for its expiry: the earlier check leaves the
// new challenge alone, the new one's check decides for it.
TEST(Challenger, AnOlderChallengesExpiryLeavesANewerOneAlone) {
    Duel t;
    t.pick();
    t.create("ch_1");
    t.push(backend::ChallengeDeclinedMessage{"ch_1"});
    t.s.drive.advance(5);
    t.create("ch_2");
    t.s.drive.advance(4.1);  // ch_1's check
    EXPECT_FALSE(t.board.ChSüreDoldu);
    EXPECT_TRUE(Screen::shown(t.d.düelloDavetYanıt)) << "still waiting for the answer to ch_2";
    t.start("ch_2");
    EXPECT_EQ(t.p.gameType, GameType::kDuel);
    EXPECT_EQ(t.fake.lastEvent("chalDraw"), nullptr);
}

// [SECTION] the invited player

TEST(Invited, AnInvitationShowsTheChallengerAndFreezesARunningRound) {
    Duel t;
    t.s.putPuzzleFile("1");
    t.s.practice->kolayBaşla();
    t.s.drive.advance(8);
    const float left = t.board.timeLimit;
    t.issue("ch_4", "Bora", "u_bora", 450);
    EXPECT_TRUE(t.shown(t.d.düelloKarar));
    EXPECT_EQ(Screen::text(t.d.düelloText), "Bora");
    EXPECT_EQ(Screen::text(t.d.düelloTextPuan), "(450)") << "no DP on the invitation";
    EXPECT_EQ(t.d.challengeInstanceId, "ch_4");
    EXPECT_EQ(t.s.soal->challengeid, "ch_4");
    EXPECT_EQ(t.d.opponentID, "u_bora");
    EXPECT_EQ(t.d.rakipPuan, 450) << "the challenger's points come with the invitation";
    EXPECT_FALSE(t.p.duelAvailable);
    t.s.drive.advance(2);
    EXPECT_FLOAT_EQ(t.board.timeLimit, left) << "the round stands still under the invitation";

    // Declined: the round goes on.
    t.s.press(t.s.obj("düelloKarar/card/decline"));
    t.s.drive.frames(1);
    const auto* decline = t.open(RequestKind::kDeclineChallenge);
    ASSERT_NE(decline, nullptr);
    EXPECT_EQ(decline->as<backend::DeclineChallengeRequest>()->challengeInstanceId, "ch_4");
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_FALSE(t.shown(t.d.düelloKarar));
    t.s.drive.advance(1);
    EXPECT_NEAR(t.board.timeLimit, left - 1.0f, 0.05f);
    t.s.drive.advance(10);
    EXPECT_EQ(t.count(RequestKind::kAcceptChallenge), 0) << "a declined invitation is never accepted by its expiry";
}

// Busy or with invitations off: nothing shows, nothing changes, and the expiry check that still
// runs 10 s later never accepts a challenge stored from earlier. With invitations off the
// invitation is declined at once, so the challenger does not wait for the time-out.
TEST(Invited, AnInvitationNotShownIsNeverAcceptedByItsExpiry) {
    struct Case {
        const char* name;
        bool available, invitations;
    };
    for (const Case c : {Case{"invitations off", true, false}, Case{"busy", false, true}}) {
        Duel t;
        t.d.challengeInstanceId = "ch_old";  // stored from an earlier invitation
        t.p.duelAvailable = c.available;
        t.p.duelOnOff = c.invitations;
        t.issue("ch_new", "Cem", "u_cem", 100);
        EXPECT_FALSE(t.shown(t.d.düelloKarar)) << c.name;
        EXPECT_EQ(t.d.challengeInstanceId, "ch_old") << c.name;
        EXPECT_EQ(t.d.opponent, "") << c.name;
        EXPECT_EQ(t.p.duelAvailable, c.available) << c.name;
        const auto* decline = t.open(RequestKind::kDeclineChallenge);
        EXPECT_EQ(decline != nullptr, !c.invitations) << c.name;
        if (decline) {
            EXPECT_EQ(decline->as<backend::DeclineChallengeRequest>()->challengeInstanceId, "ch_new");
        }
        t.s.drive.advance(10.1);
        EXPECT_FALSE(t.board.ChSüreDoldu) << c.name;
        EXPECT_EQ(t.count(RequestKind::kAcceptChallenge), 0) << c.name;
    }
}

TEST(Invited, AcceptHidesTheOtherPanelsAndReadsTheChallengersNumbers) {
    Duel t;
    t.s.panels.menu.root->setActive(true);
    t.issue("ch_5", "Bora", "u_bora");
    t.s.press(t.s.obj("düelloKarar/card/accept"));
    EXPECT_TRUE(t.d.duelOn);
    EXPECT_FALSE(t.board.ChSüreDoldu);
    EXPECT_FALSE(Screen::shown(t.s.panels.menu.root)) << "the panels tagged Diğer";
    const auto* accept = t.open(RequestKind::kAcceptChallenge);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->as<backend::AcceptChallengeRequest>()->challengeInstanceId, "ch_5");
    backend::AcceptChallengeResponse reply;
    reply.challengeInstanceId = "ch_5";
    t.answer(RequestKind::kAcceptChallenge, reply);
    EXPECT_FALSE(t.shown(t.d.düelloKarar));
    const auto* q = t.s.lastEntriesQuery();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->shortCodes, std::vector<std::string>{"randomNumbers"});
    EXPECT_EQ(q->playerId, std::optional<std::string>("u_bora"));
    t.s.answerEntries("randomNumbers", backend::Data{{"rank", std::int64_t{3}},
                                                     {"r1", std::int64_t{2}},
                                                     {"r2", std::int64_t{3}},
                                                     {"r3", std::int64_t{4}},
                                                     {"r4", std::int64_t{5}},
                                                     {"r5", std::int64_t{6}},
                                                     {"r6", std::int64_t{75}},
                                                     {"rMain", std::int64_t{812}}});
    t.s.drive.frames(1);
    EXPECT_EQ((std::vector<int>{t.board.r1, t.board.r2, t.board.r3, t.board.r4, t.board.r5, t.board.r6, t.board.rMain}),
              (std::vector<int>{2, 3, 4, 5, 6, 75, 812}));
}

TEST(Invited, MissingChallengerNumbersAreLoggedAndTheBoardKeepsItsOwn) {
    Duel t;
    t.board.rMain = 500;
    t.issue();
    t.acceptAndAnswer();
    t.s.answerEntries("randomNumbers", std::nullopt);
    t.s.drive.frames(1);
    EXPECT_TRUE(t.s.logs->contains("hata..."));
    EXPECT_EQ(t.board.rMain, 500);
}

// The server refused the accept (the challenge ended meanwhile): no duel comes, so what the
// accept hid comes back and the player is free.
TEST(Invited, ARefusedAcceptGivesTheScreenBack) {
    Duel t;
    t.s.panels.menu.root->setActive(true);
    t.issue();
    t.s.call(&t.d, &düelloManager::onayChallenge);
    t.fail(RequestKind::kAcceptChallenge, "challenge_ended");
    EXPECT_FALSE(t.shown(t.d.düelloKarar));
    EXPECT_TRUE(Screen::shown(t.s.panels.menu.root));
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_FALSE(t.d.duelOn);
    EXPECT_EQ(t.s.lastEntriesQuery(), nullptr) << "no numbers asked";
}

TEST(Invited, AWithdrawnInvitationClosesAndFreesWithoutSending) {
    Duel t;
    t.issue("ch_3");
    t.push(backend::ChallengeWithdrawnMessage{"ch_other"});
    EXPECT_TRUE(t.shown(t.d.düelloKarar)) << "another challenge's withdrawal changes nothing";
    t.push(backend::ChallengeWithdrawnMessage{"ch_3"});
    EXPECT_FALSE(t.shown(t.d.düelloKarar));
    EXPECT_EQ(t.s.clip("düelloKarar"), "düelloKapan");
    EXPECT_TRUE(t.p.duelAvailable);
    t.s.drive.advance(11);
    EXPECT_TRUE(t.fake.requests().empty());
}

// No answer in 10 s: the client accepts with ChSüreDoldu set, closes the started challenge as a
// draw, and the drawn message frees it.
TEST(Invited, NoAnswerIn10SecondsIsAcceptedAndClosedAsADraw) {
    Duel t;
    t.issue("ch_6");
    t.s.drive.advance(9.9);
    EXPECT_EQ(t.count(RequestKind::kAcceptChallenge), 0);
    t.s.drive.advance(0.2);
    EXPECT_TRUE(t.board.ChSüreDoldu);
    backend::AcceptChallengeResponse reply;
    reply.challengeInstanceId = "ch_6";
    t.answer(RequestKind::kAcceptChallenge, reply);
    EXPECT_FALSE(t.shown(t.d.düelloKarar));
    EXPECT_EQ(t.s.lastEntriesQuery(), nullptr) << "no numbers asked";
    t.start("ch_6");
    EXPECT_TRUE(t.d.duelOn);
    ASSERT_NE(t.fake.lastEvent("chalDraw"), nullptr);
    t.push(backend::ChallengeDrawnMessage{"ch_6"});
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_FALSE(t.shown(t.d.düelloBer)) << "an expired challenge shows no draw panel";
}

TEST(Invited, TwoInvitationsInARowEachGetTheirOwnExpiry) {
    Duel t;
    t.issue("ch_a", "Ali", "u_ali");
    t.s.drive.advance(3);
    t.s.press(t.s.obj("düelloKarar/card/decline"));
    t.issue("ch_b", "Cem", "u_cem");
    EXPECT_EQ(t.d.challengeInstanceId, "ch_b");
    EXPECT_EQ(t.d.opponent, "Cem");
    t.s.drive.advance(7.1);  // ch_a's check: declined, nothing
    EXPECT_EQ(t.count(RequestKind::kAcceptChallenge), 0);
    t.s.drive.advance(3);  // ch_b's check
    const auto* accept = t.open(RequestKind::kAcceptChallenge);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->as<backend::AcceptChallengeRequest>()->challengeInstanceId, "ch_b");
}

// [SECTION] start, countdown, round

TEST(Start, TheStartedMessageSetsUpTheDuelAndTheRoundStarts5point5SecondsLater) {
    Duel t;
    t.p.düelloPuanı = 300;
    t.issue("ch_1", "Bora", "u_bora", 450);
    t.acceptAndAnswer();
    t.fake.clear();
    t.start();
    EXPECT_EQ(t.p.gameType, GameType::kDuel);
    EXPECT_FLOAT_EQ(t.p.lvlTime, 60.0f);
    EXPECT_EQ(t.board.opponentid, "u_bora");
    EXPECT_EQ(t.d.ekPuan, 60) << "150 points below the challenger";
    for (const auto& l : t.d.duelOppNames) EXPECT_EQ(Screen::text(l), "Bora");
    for (const auto& l : t.d.duelOppPoints) EXPECT_EQ(Screen::text(l), "(450 DP)");
    EXPECT_TRUE(t.shown(t.d.düelloKabulBaşlıyor));
    EXPECT_EQ(t.s.eventLines(), std::vector<std::string>{"chalP p=int:0"});
    t.s.drive.advance(0.45);
    EXPECT_EQ(t.p.hak, 5);
    t.s.drive.advance(0.1);
    EXPECT_EQ(t.s.clip("düelloKabulBaşlıyor"), "düelloGeriSayım");
    EXPECT_TRUE(t.shown(t.s.boardPanel));
    EXPECT_EQ(t.p.hak, 4) << "one life at the countdown";
    t.s.drive.advance(5.2);
    EXPECT_FALSE(t.shown(t.d.düelloPanel));
    EXPECT_TRUE(t.shown(t.board.Açıl2));
    EXPECT_FALSE(Screen::shown(t.board.Açıl1));
    EXPECT_NEAR(t.board.timeLimit, 60.0f, 0.3f);
    EXPECT_TRUE(t.board.counting());
    EXPECT_TRUE(t.s.visible("duelBar"));
    EXPECT_FALSE(t.s.visible("çözümButton")) << "no solution in a duel";
}

TEST(Start, WithNoLivesTheInvitedPlayerPlaysAndSpendsNothing) {
    Duel t;
    t.p.hak = 0;
    t.issue();
    t.acceptAndAnswer();
    t.start();
    t.toRound();
    EXPECT_EQ(t.p.hak, 0);
    EXPECT_TRUE(t.board.counting());
}

TEST(Round, AHitSendsTheSecondsUsed) {
    Duel t;
    t.issue();
    t.acceptAndAnswer();
    t.start();
    t.toRound();
    t.s.puzzle({9, 3, 1, 1, 1, 98}, 107);
    t.s.drive.advance(18);
    t.fake.clear();
    ASSERT_TRUE(t.s.playMove(98, 0, 9));
    EXPECT_EQ(t.s.eventLines(), std::vector<std::string>{"chalEv challengeid=string:ch_1 kacS=int:18 kacY=int:0"});
}

// Resumed in the middle of a round: the opponent played on meanwhile, so this round ends where it
// stood and the player waits for the result.
TEST(Round, AResumeShowsTheWaitingPanel) {
    Duel t;
    t.issue();
    t.acceptAndAnswer();
    t.start();
    t.toRound();
    gsmanager::setSignedIn("oyuncu");
    t.s.rt.setPaused(true);
    t.s.rt.setPaused(false);
    t.s.drive.frames(1);
    EXPECT_TRUE(t.shown(t.board.rakipBeklePanel));
    EXPECT_FALSE(t.board.counting());
    t.push(backend::ChallengeWonMessage{"ch_1"});
    EXPECT_FALSE(Screen::shown(t.board.rakipBeklePanel));
    EXPECT_TRUE(t.shown(t.d.düelloKazan));
}

TEST(Round, AResumeOutsideADuelShowsNoWaitingPanel) {
    Duel t;
    t.s.rt.setPaused(true);
    t.s.rt.setPaused(false);
    t.s.drive.frames(1);
    EXPECT_FALSE(Screen::shown(t.board.rakipBeklePanel));
}

// [SECTION] leaving the board

TEST(Leaving, TheBackButtonAsksWithTheMessageOfTheGameType) {
    for (int type : {1, 2, 3, 4, 5}) {
        Duel t;
        t.p.gameType = type;
        t.s.press(t.s.panels.board.menuButton);
        EXPECT_TRUE(t.s.visible("düelÇıkış")) << type;
        EXPECT_EQ(t.s.visible("düelText"), type == 2) << type;
        EXPECT_EQ(t.s.visible("otherText"), type != 2) << type;
        t.s.press(t.s.panels.duel.stayButton);
        EXPECT_FALSE(Screen::shown(t.s.panels.duel.leaveConfirm)) << type;
    }
}

TEST(Leaving, AFinishedDuelGoesBackToTheDuelPanelAndFreesThePlayer) {
    Duel t;
    t.issue();
    t.acceptAndAnswer();
    t.start();
    t.toRound();
    t.push(backend::ChallengeWonMessage{"ch_1"});
    EXPECT_TRUE(t.d.duelOn) << "until the player leaves the board";
    t.s.press(t.s.panels.duel.resultDone[0]);
    EXPECT_FALSE(t.d.duelOn);
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_TRUE(t.shown(t.d.düelloPanel));
    EXPECT_EQ(t.s.clip("düelloPanel"), "Sağİç");
    EXPECT_FALSE(t.shown(t.s.boardPanel));
}

// Leaving in the middle of a round: the result that comes later changes the points once and shows
// nothing on a board the player left.
TEST(Leaving, AResultAfterLeavingOnlyChangesThePoints) {
    Duel t;
    t.p.düelloPuanı = 300;
    t.issue("ch_1", "Bora", "u_bora", 300);
    t.acceptAndAnswer();
    t.start();
    t.toRound();
    t.s.press(t.s.panels.board.menuButton);
    t.s.press(t.s.panels.duel.leaveButton);
    EXPECT_TRUE(t.shown(t.d.düelloPanel));
    t.push(backend::ChallengeLostMessage{"ch_1", {{"kacY", std::int64_t{0}}, {"kacS", std::int64_t{9}}}});
    EXPECT_EQ(t.p.düelloPuanı, 250);
    EXPECT_FALSE(Screen::shown(t.d.düelloKaybet));
    EXPECT_TRUE(t.shown(t.d.düelloPanel));
}

}  // namespace
}  // namespace duel_test
