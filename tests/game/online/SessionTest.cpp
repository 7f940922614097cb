// The session start (profile downloads in any order, the game panel), the server day and the
// duel points with their retries, the title check, and what waits for the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/backend/Retry.hpp"
#include "tests/game/online/OnlineFixture.hpp"

namespace online_test {
namespace {

using backend::RequestKind;

// A screen signed in to an existing account, the session start's requests not yet answered.
struct Session : Online {
    Session() {
        answerOpening();
        p.userNameKayıt = "ayşe";
        gsmanager::setSignedIn("ayşe");
        p.yeniOyuncu = false;
        s.call(&p, &RegisterPlayer::Yenioyun);
    }
    const backend::RecordedRequest* details() const {
        const auto d = open(RequestKind::kAccountDetails);
        return d.empty() ? nullptr : d[0];
    }
    const backend::RecordedRequest* board(const std::string& code) const {
        for (const auto* r : open(RequestKind::kLeaderboardEntries))
            if (r->as<backend::LeaderboardEntriesRequest>()->shortCodes.at(0) == code) return r;
        return nullptr;
    }
    void answerDetails(std::int64_t lives) {
        backend::AccountDetailsResponse r;
        r.currency1 = lives;
        fake.answer(details()->id, r);
    }
    void answerBoard(const std::string& code, std::optional<backend::Data> own) {
        backend::LeaderboardEntriesResponse r;
        if (own) r.entries.emplace(code, *own);
        fake.answer(board(code)->id, r);
    }
    std::size_t sent(std::string_view key) const { return s.events(std::string(key)).size(); }
};

struct Profile {
    int hak, bp, playerLevel, levelPuanı, playerYıldız, düelloPuanı, beşSoruPuan, üçyüzSnPuan;
    bool operator==(const Profile&) const = default;
};
Profile profileOf(const RegisterPlayer& p) {
    return {p.hak, p.bp, p.playerLevel, p.levelPuanı, p.playerYıldız, p.düelloPuanı, p.beşSoruPuan, p.üçyüzSnPuan};
}
std::ostream& operator<<(std::ostream& os, const Profile& p) {
    return os << "hak " << p.hak << " bp " << p.bp << " level " << p.playerLevel << " lp " << p.levelPuanı << " stars "
              << p.playerYıldız << " dp " << p.düelloPuanı << " five " << p.beşSoruPuan << " timed " << p.üçyüzSnPuan;
}

// ---- the session start ----------------------------------------------------------------------------

// Six replies, each writing only its own fields: every order gives the same profile, and the game
// panel opens once, with the last of them. The title check of the screen's start submitted the
// overall points then; that waited for the profile and goes out once with it.
TEST(SessionStart, TheSixRepliesMayComeInAnyOrder) {
    const std::vector<std::string> parts{"account", "bp", "levelLed", "dp", "5soru", "300sn"};
    std::vector<int> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    const Profile want{7, 1650, 23, 360, 3, 40, 900, 350};  // bp: the stored sum of the four
    int orders = 0;
    do {
        if (orders++ % 37 != 0) continue;  // a spread of the 720 orders, the first and last included
        std::string name;
        for (int i : order) name += parts[static_cast<std::size_t>(i)] + " ";
        SCOPED_TRACE(name);
        Session t;
        for (std::size_t k = 0; k < order.size(); ++k) {
            EXPECT_FALSE(t.shown("menu")) << "before the last reply";
            switch (order[k]) {
                case 0:
                    t.answerDetails(7);
                    break;
                case 1:
                    t.answerBoard("bp", entry({{"p", std::int64_t{1650}}}));
                    break;
                case 2:
                    t.answerBoard("levelLed", entry({{"lvl", std::int64_t{23}}, {"levelPuan", std::int64_t{360}}}));
                    break;
                case 3:
                    t.answerBoard("dp", entry({{"p", std::int64_t{40}}}));
                    break;
                case 4:
                    t.answerBoard("5soru", entry({{"p", std::int64_t{900}}}));
                    break;
                case 5:
                    t.answerBoard("300sn", entry({{"p", std::int64_t{7}}}));
                    break;
            }
            t.s.drive.frames(1);
        }
        EXPECT_EQ(profileOf(t.p), want);
        EXPECT_TRUE(t.shown("menu"));
        EXPECT_FALSE(t.shown("mainPanel"));
        EXPECT_EQ(t.s.text("hakPaneller[0]"), "7");
        EXPECT_EQ(t.sent("onlinePlayers"), 1u);
        EXPECT_EQ(t.s.events("bp").size(), 1u);
        t.s.drive.advance(3.1);
        EXPECT_EQ(t.sent("onlinePlayers"), 1u) << "the 3 s call finds the panel open";
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SessionStart, NoEntriesGiveZeroPointsAndLevelOne) {
    Session t;
    t.p.playerLevel = 9;
    t.p.playerYıldız = 4;
    t.p.levelPuanı = 80;
    t.p.bp = 55;
    t.p.düelloPuanı = t.p.beşSoruPuan = t.p.üçyüzSnPuan = 12;
    t.answerDetails(5);
    for (const char* code : {"bp", "levelLed", "dp", "5soru", "300sn"}) t.answerBoard(code, backend::Data{});
    t.s.drive.frames(1);
    EXPECT_EQ(profileOf(t.p), (Profile{5, 80, 1, 80, 1, 0, 0, 0})) << "the level points keep their value";
    EXPECT_EQ(t.s.events("bp").size(), 1u) << "the overall points, the sum, submitted once the profile is in";
}

// A reply without the board's object, or an entry missing a value its row reads, changes nothing.
TEST(SessionStart, IncompleteRepliesChangeNothing) {
    Session t;
    const Profile before = profileOf(t.p);
    t.answerBoard("bp", std::nullopt);
    t.answerBoard("levelLed", entry({{"lvl", std::int64_t{30}}}));
    t.answerBoard("dp", entry({}));
    t.answerBoard("5soru", std::nullopt);
    t.answerBoard("300sn", entry({{"p", std::string("seven")}}));
    t.fake.answer(t.details()->id, backend::AccountDetailsResponse{{true, "internal", ""}, {}});
    t.s.drive.frames(1);
    EXPECT_EQ(profileOf(t.p), before);
}

TEST(SessionStart, TheGamePanelOpensAfterThreeSecondsBeforeAllHaveArrived) {
    Session t;
    t.answerDetails(8);
    t.s.drive.advance(2.9);
    EXPECT_FALSE(t.shown("menu"));
    EXPECT_TRUE(t.shown("mainPanel"));
    t.s.drive.advance(0.12);
    EXPECT_TRUE(t.shown("menu"));
    EXPECT_FALSE(t.shown("mainPanel"));
    EXPECT_EQ(t.s.text("hakPaneller[0]"), "8");
    ASSERT_EQ(t.sent("onlinePlayers"), 1u);
    EXPECT_EQ(t.p.puan, 0);
    // A late reply still writes its fields; the panel does not open again.
    t.answerBoard("levelLed", entry({{"lvl", std::int64_t{12}}, {"levelPuan", std::int64_t{120}}}));
    t.s.drive.frames(1);
    EXPECT_EQ(t.p.playerLevel, 12);
    EXPECT_EQ(t.p.playerYıldız, 2);
    EXPECT_EQ(t.sent("onlinePlayers"), 1u);
}

// Signed in, the session start asks the server day again, known or not: its reply brings the
// account's day stamps.
TEST(SessionStart, TheServerDayIsAskedAgainAtTheSessionStart) {
    for (std::int64_t day : {std::int64_t{0}, std::int64_t{20444}}) {
        SCOPED_TRACE(day);
        Online o;
        o.answerOpening(day);
        const std::size_t before = o.s.events("dene").size();
        o.s.call(&o.p, &RegisterPlayer::Yenioyun);
        EXPECT_EQ(o.s.events("dene").size(), before + 1u);
    }
}

// A download that fails is asked again with the back-off; until every part has come the profile
// is not the account's, so nothing that would overwrite a stored value goes out.
TEST(SessionStart, AFailedDownloadIsAskedAgainAndTheSubmissionsWait) {
    Session t;
    t.answerDetails(5);
    for (const char* code : {"bp", "dp", "5soru", "300sn"}) t.answerBoard(code, backend::Data{});
    t.fake.fail(t.board("levelLed")->id, "timeout");
    t.s.drive.frames(1);
    EXPECT_FALSE(t.p.profileLoaded);
    // Level 1 finished while the stored level is unknown: kept here, not submitted.
    t.p.currentLevel = 2;
    t.s.call(&t.p, &RegisterPlayer::levelGönder);
    EXPECT_EQ(t.p.playerLevel, 2);
    EXPECT_EQ(t.sent("levelLed"), 0u);
    EXPECT_EQ(t.sent("bp"), 0u);
    EXPECT_EQ(t.board("levelLed"), nullptr);
    t.s.drive.advance(retry::BackOff{}.first + 0.02);
    ASSERT_NE(t.board("levelLed"), nullptr) << "asked again";

    // The stored level is below it: the level reached here stays and goes out now.
    t.answerBoard("levelLed", entry({{"lvl", std::int64_t{1}}, {"levelPuan", std::int64_t{0}}}));
    t.s.drive.frames(1);
    EXPECT_TRUE(t.p.profileLoaded);
    EXPECT_EQ(t.p.playerLevel, 2);
    // The game panel opens with the server day known: the main panel's daily login reward goes out.
    EXPECT_EQ(t.s.eventLines(),
              (std::vector<std::string>{"dene g=int:0", "update updt=string:000", "dene g=int:0",
                                        "levelLed lvl=int:2 levelPuan=int:10", "bp p=int:10",
                                        "onlinePlayers online=int:1 dp=int:0",
                                        "setDT gy=long:0 go=long:20444 sy=long:0 gb=long:0", "addS1 s1=int:100"}));
}

TEST(SessionStart, AHigherStoredLevelWinsOverOneReachedMeanwhile) {
    Session t;
    t.p.currentLevel = 2;
    t.s.call(&t.p, &RegisterPlayer::levelGönder);
    t.answerDetails(5);
    for (const char* code : {"bp", "dp", "5soru", "300sn"}) t.answerBoard(code, backend::Data{});
    t.answerBoard("levelLed", entry({{"lvl", std::int64_t{31}}, {"levelPuan", std::int64_t{600}}}));
    t.s.drive.frames(1);
    EXPECT_EQ(t.p.playerLevel, 31);
    EXPECT_EQ(t.p.levelPuanı, 600);
    EXPECT_EQ(t.p.playerYıldız, 4);
    EXPECT_EQ(t.sent("levelLed"), 0u) << "the stored level is not overwritten with a lower one";
}

// A new account opens at once; only its wallet comes down (the server sets its starting lives),
// and the lives shown become the account's when it comes.
TEST(SessionStart, ANewAccountOpensAtOnceAndShowsTheAccountsLives) {
    Online o;
    o.answerOpening();
    o.p.yeniOyuncu = true;
    o.p.hak = 5;
    o.s.call(&o.p, &RegisterPlayer::Yenioyun);
    EXPECT_TRUE(o.openBoards().empty());
    EXPECT_TRUE(o.p.profileLoaded) << "a new account has no points, levels or bests to wait for";
    EXPECT_TRUE(o.shown("menu"));
    EXPECT_EQ(o.s.events("onlinePlayers").size(), 1u);
    const auto details = o.open(RequestKind::kAccountDetails);
    ASSERT_EQ(details.size(), 1u);
    backend::AccountDetailsResponse r;
    r.currency1 = 0;
    r.currency2 = 40;
    o.fake.answer(details[0]->id, r);
    o.s.drive.frames(1);
    EXPECT_EQ(o.p.hak, 0);
    EXPECT_EQ(o.p.stars, 40);
}

// Another language's screen, loaded while the connection is signed in, goes on with the session.
TEST(SessionStart, AScreenLoadedWhileSignedInGoesOnWithTheSession) {
    Online o;
    o.answerOpening();
    gsmanager::setSignedIn("ayşe");
    o.s.call(&o.p, &RegisterPlayer::continueSession);
    EXPECT_EQ(o.p.userNameKayıt, "ayşe");
    EXPECT_TRUE(o.open(RequestKind::kAuthenticate).empty());
    EXPECT_EQ(o.openBoards().size(), 5u);
    EXPECT_FALSE(o.shown("anaPanel"));
    EXPECT_TRUE(o.shown("baglanPanel"));
}

// ---- server day ------------------------------------------------------------------------------------

TEST(ServerDay, AFailureIsAskedAgainWithAGrowingWaitUpToThirtySeconds) {
    Online o;
    const double waits[] = {0.5, 1, 2, 4, 8, 16, 30, 30};
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        const auto* day = o.openEvent("dene");
        ASSERT_NE(day, nullptr);
        o.fake.fail(day->id, "internal");
        o.s.drive.frames(1);
        const std::size_t asked = o.s.events("dene").size();
        o.s.drive.advance(wait - 0.04);
        EXPECT_EQ(o.s.events("dene").size(), asked) << "not before the wait";
        o.s.drive.advance(0.06);
        EXPECT_EQ(o.s.events("dene").size(), asked + 1);
    }
    o.fake.answer(o.openEvent("dene")->id, backend::LogEventResponse{{}, backend::Data{{"g", std::int64_t{20450}}}});
    o.s.drive.frames(1);
    EXPECT_EQ(o.p.tarih, 20450);
    EXPECT_TRUE(o.s.logs->contains("Received Player Data From Backend..."));
}

TEST(ServerDay, ARequestTheServerRefusesIsNotAskedAgain) {
    Online o;
    o.fake.fail(o.openEvent("dene")->id, "bad_attribute");
    o.s.drive.advance(40);
    EXPECT_EQ(o.s.events("dene").size(), 1u);
    EXPECT_EQ(o.p.tarih, 0);
}

// ---- duel points -----------------------------------------------------------------------------------

TEST(DuelPoints, ANegativeValueGoesOutAsZeroAndAFailureIsRetriedWithTheBackOff) {
    Session t;
    t.p.profileLoaded = true;
    t.p.düelloPuanı = -40;
    t.s.call(&t.p, &RegisterPlayer::düelloPuanıGönder);
    EXPECT_EQ(t.p.düelloPuanı, 0);
    ASSERT_EQ(t.sent("dp"), 1u);
    EXPECT_EQ(std::get<std::int32_t>(t.openEvent("dp")->attribute("p")->value), 0);
    t.fake.fail(t.openEvent("dp")->id, "disconnected");
    t.s.drive.frames(1);
    t.p.düelloPuanı = 25;  // a later result: the retry sends what it finds
    t.s.drive.advance(0.4);
    EXPECT_EQ(t.sent("dp"), 1u) << "no immediate resend";
    t.s.drive.advance(0.12);
    ASSERT_EQ(t.sent("dp"), 2u);
    EXPECT_EQ(std::get<std::int32_t>(t.openEvent("dp")->attribute("p")->value), 25);
    t.succeed(t.openEvent("dp"));
    t.s.drive.frames(1);
    EXPECT_EQ(t.sent("bp"), 1u) << "a good reply submits the overall points";
}

TEST(DuelPoints, NotSentBeforeTheStoredProfileHasArrived) {
    Session t;
    t.p.düelloPuanı = 15;
    t.s.call(&t.p, &RegisterPlayer::düelloPuanıGönder);
    EXPECT_EQ(t.sent("dp"), 0u);
}

// ---- title check ------------------------------------------------------------------------------------

TEST(TitleCheck, NoTitleShowsItsPanelAndNeverTheGamePanel) {
    Screen signedIn;  // the game panel's title badge asks for the check
    signedIn.press("menu/unvan");
    EXPECT_TRUE(signedIn.visible("titlePanel"));

    Online o;
    o.p.title = 0;
    o.s.call(&o.p, &RegisterPlayer::yeniOyunTitle);
    EXPECT_TRUE(o.shown("titlePanel"));
    o.s.drive.advance(3);
    EXPECT_FALSE(o.shown("menu"));
    EXPECT_TRUE(o.s.events("onlinePlayers").empty());

    Online chosen;
    chosen.p.title = 2;
    chosen.s.call(&chosen.p, &RegisterPlayer::yeniOyunTitle);
    chosen.s.drive.advance(1.9);
    EXPECT_FALSE(chosen.shown("menu"));
    chosen.s.drive.advance(0.12);
    EXPECT_TRUE(chosen.shown("menu"));
    EXPECT_FALSE(chosen.shown("titlePanel"));
}

}  // namespace
}  // namespace online_test
