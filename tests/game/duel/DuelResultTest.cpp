// The stake, the won, lost and drawn messages and their texts, in each language.
#include <gtest/gtest.h>

#include "tests/game/duel/DuelFixture.hpp"

namespace duel_test {
namespace {

TEST(Stake, DependsOnTheDifferenceAndWhoIsStronger) {
    struct Case {
        int own, opponent, stake;
    };
    const Case cases[] = {
        {300, 300, 50}, {400, 300, 50}, {300, 400, 50},  {401, 300, 40}, {300, 401, 60}, {500, 300, 40},
        {300, 500, 60}, {501, 300, 30}, {300, 501, 70},  {700, 300, 20}, {300, 700, 80}, {800, 300, 10},
        {300, 800, 90}, {801, 300, 5},  {300, 801, 100}, {5000, 0, 5},   {0, 5000, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(düelloManager::stake(c.own, c.opponent), c.stake) << c.own << " against " << c.opponent;
}

// A duel on the board, started from an invitation, in the screen's language.
struct Played : Duel {
    explicit Played(int sceneNo = 0, int own = 300, int theirs = 300) : Duel(sceneNo) {
        p.düelloPuanı = own;
        issue("ch_1", "Bora", "u_bora", theirs);
        acceptAndAnswer();
        start();
        toRound();
        fake.clear();
    }
};

// The panels' titles and the result sentences are in the screen's language.
class Results : public ::testing::TestWithParam<int> {
protected:
    // The sentence of the screen's language: Turkish, English, Spanish.
    static std::string inLanguage(const char* tr, const char* en, const char* es) {
        const char* byLanguage[] = {tr, en, es};
        return byLanguage[GetParam()];
    }
    struct Titles {
        const char *won, *lost, *drawn;
    };
    static Titles titles() {
        static const Titles byLanguage[] = {{"Kazandın!", "Kaybettin", "Berabere"},
                                            {"You won!", "You lost", "A draw"},
                                            {"¡Ganaste!", "Perdiste", "Empate"}};
        return byLanguage[GetParam()];
    }
};

TEST_P(Results, WonByAnExactHit) {
    Played t(GetParam());
    t.s.puzzle({9, 3, 1, 1, 1, 98}, 107);
    t.s.drive.advance(12);
    ASSERT_TRUE(t.s.playMove(98, 0, 9));
    t.push(backend::ChallengeWonMessage{"ch_1"});
    EXPECT_TRUE(t.shown(t.d.düelloKazan));
    EXPECT_EQ(t.s.text("HesapPanel/düelloKazan/card/title"), titles().won);
    EXPECT_EQ(Screen::text(t.d.düelloSonuçTexts[0]),
              inLanguage("12 saniyede tam sonuca ulaştın!", "You hit the target exactly in 12 seconds!",
                         "¡Llegaste justo al objetivo en 12 segundos!"));
    EXPECT_EQ(Screen::text(t.d.ekpuanlar[1]), "+50 dp");
    EXPECT_EQ(t.p.düelloPuanı, 350);
    EXPECT_EQ(t.s.events("dp").size(), 1u);
    EXPECT_TRUE(t.p.duelAvailable);
    EXPECT_FALSE(t.board.counting());
}

TEST_P(Results, WonByACloseResult) {
    Played t(GetParam());
    t.s.puzzle({9, 3, 1, 1, 1, 98}, 110);
    ASSERT_TRUE(t.s.playMove(98, 0, 9));  // 107: 3 away
    t.push(backend::ChallengeWonMessage{"ch_1"});
    EXPECT_EQ(Screen::text(t.d.düelloSonuçTexts[0]),
              inLanguage("<color=orange>3</color> yaklaşık sonuç bularak kazandın!",
                         "You won by coming within <color=orange>3</color> of the target!",
                         "¡Ganaste quedándote a <color=orange>3</color> del objetivo!"));
}

TEST_P(Results, LostToAnExactHitAndToACloseResult) {
    struct Case {
        std::int64_t kacY, kacS;
        std::string sentence;
    };
    for (const Case& c :
         {Case{0, 7,
               inLanguage("Rakibin 7 saniyede tam sonuca ulaştı!", "Your opponent hit the target exactly in 7 seconds!",
                          "¡Tu rival llegó justo al objetivo en 7 segundos!")},
          Case{2, 0,
               inLanguage("Rakibin <color=orange>2</color> yaklaşık sonuç buldu!",
                          "Your opponent came within <color=orange>2</color> of the target!",
                          "¡Tu rival quedó a <color=orange>2</color> del objetivo!")}}) {
        Played t(GetParam(), 300, 450);
        t.push(backend::ChallengeLostMessage{"ch_1", {{"kacY", c.kacY}, {"kacS", c.kacS}}});
        EXPECT_TRUE(t.shown(t.d.düelloKaybet));
        EXPECT_EQ(t.s.text("HesapPanel/düelloKaybet/card/title"), titles().lost);
        EXPECT_EQ(Screen::text(t.d.düelloSonuçTexts[1]), c.sentence);
        EXPECT_EQ(Screen::text(t.d.ekpuanlar[0]), "-60 dp");
        EXPECT_EQ(Screen::text(t.board.açılT3), inLanguage("Sonuç yok!", "No result!", "¡Sin resultado!"));
        EXPECT_EQ(t.p.düelloPuanı, 240);
    }
}

TEST_P(Results, LostWithAnOwnCloseResult) {
    Played t(GetParam());
    t.s.puzzle({9, 3, 1, 1, 1, 98}, 111);
    ASSERT_TRUE(t.s.playMove(98, 0, 9));  // 4 away
    t.push(backend::ChallengeLostMessage{"ch_1", {{"kacY", std::int64_t{1}}, {"kacS", std::int64_t{0}}}});
    EXPECT_EQ(Screen::text(t.board.açılT3), inLanguage("4 yaklaşık!", "4 off!", "¡A 4!"));
}

TEST_P(Results, APlayedDrawShowsTheDrawPanelOnly) {
    Played t(GetParam());
    t.push(backend::ChallengeDrawnMessage{"ch_1"});
    EXPECT_TRUE(t.shown(t.d.düelloBer));
    EXPECT_EQ(t.s.text("HesapPanel/düelloBer/card/title"), titles().drawn);
    EXPECT_FALSE(Screen::shown(t.d.düelloKazan));
    EXPECT_FALSE(Screen::shown(t.d.düelloKaybet));
    EXPECT_EQ(t.p.düelloPuanı, 300);
    EXPECT_TRUE(t.s.eventKeys().empty()) << "nothing is sent";
    EXPECT_TRUE(t.p.duelAvailable);
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, Results, ::testing::Values(0, 1, 2));

TEST(Results, ALossBelowZeroPointsSendsZero) {
    Played t(0, 30, 30);
    t.push(backend::ChallengeLostMessage{"ch_1", {{"kacY", std::int64_t{0}}, {"kacS", std::int64_t{5}}}});
    EXPECT_EQ(t.p.düelloPuanı, 0);
    EXPECT_EQ(t.s.eventLines(), std::vector<std::string>{"dp p=int:0"});
}

TEST(Results, MissingScriptDataCountsAsZero) {
    Played t;
    t.push(backend::ChallengeLostMessage{"ch_1", {}});
    EXPECT_EQ(Screen::text(t.d.düelloSonuçTexts[1]), "Rakibin 0 saniyede tam sonuca ulaştı!");
}

TEST(Results, ARefusedDuelPointsEventIsSentAgain) {
    Played t;
    t.push(backend::ChallengeWonMessage{"ch_1"});
    t.fail(RequestKind::kLogEvent, "internal");
    t.s.drive.advance(0.6);
    const auto dp = t.s.events("dp");
    ASSERT_EQ(dp.size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(dp[1].attributes[0].value), 350);
}

// A result that comes before the countdown is over (accepted between 9 and 10 s after the
// creation: the challenger's game closes it at once) shows on the board, spends no life and
// starts no round.
TEST(Results, ADrawBeforeTheCountdownEndsStartsNoRound) {
    Duel t;
    t.issue();
    t.acceptAndAnswer();
    t.start();
    t.push(backend::ChallengeDrawnMessage{"ch_1"});
    EXPECT_TRUE(t.shown(t.d.düelloBer));
    EXPECT_FALSE(t.shown(t.d.düelloKabulBaşlıyor));
    t.s.drive.advance(6);
    EXPECT_EQ(t.p.hak, 5);
    EXPECT_FALSE(t.board.counting());
    EXPECT_TRUE(t.shown(t.d.düelloBer));
}

}  // namespace
}  // namespace duel_test
