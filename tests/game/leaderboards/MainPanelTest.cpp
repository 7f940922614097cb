// The main panel: welcome, points line and stars; the daily login reward on the first and second
// opening of a day, on a new screen the same day (the server refuses) and across midnight UTC;
// yesterday's winner; the daily star gift; the achievement views and an achievement reached.
#include <gtest/gtest.h>

#include "game/leaderboards/Achievements.hpp"
#include "tests/game/leaderboards/BoardsFixture.hpp"

namespace boards_test {
namespace {

struct MainPanel : Boards {
    OyunPanelManager& m;
    RegisterPlayer& p;
    explicit MainPanel(support::ScreenOptions o = options()) : Boards(o), m(*s.panels.mainMenu.manager), p(*s.player) {}

    // The game panel opens, as the session start opens it.
    void openGamePanel() {
        s.panels.menu.root->setActive(false);
        s.call(&p, &RegisterPlayer::Yenioyun2);
        s.drive.frames(1);
    }
    std::size_t tickers() const { return s.panels.mainMenu.ticker->children().size(); }
    const backend::RecordedRequest* open(std::string_view key) const {
        for (const auto* r : fake.unanswered())
            if (r->eventKey() == key) return r;
        return nullptr;
    }
};

// ---- welcome, points, stars ------------------------------------------------------------------------

TEST(MainPanel, WelcomePointsLineAndStars) {
    for (int lang = 0; lang < 3; ++lang) {
        MainPanel t(options(lang));
        t.p.bp = 1234;
        t.p.playerYıldız = 3;
        t.p.puan = 70;
        t.openGamePanel();
        EXPECT_EQ(t.s.text(t.s.panels.game.userName->gameObject().ref()), "oyuncu");
        EXPECT_EQ(t.p.puan, 0);
        EXPECT_EQ(t.s.text("bP"),
                  std::string(lang == 0 ? "<color=lightblue>BP: </color>" : "<color=lightblue>TP: </color>") + "1234");
        const auto& stars = t.s.panels.mainMenu.manager->yıldızlar;
        ASSERT_EQ(stars.size(), 5u);
        for (std::size_t i = 0; i < stars.size(); ++i) EXPECT_EQ(Screen::visible(stars[i]), i < 3) << i;
        t.p.bp = 1300;  // the points line follows bp every frame
        t.s.drive.frames(1);
        EXPECT_EQ(t.s.text("bP").substr(t.s.text("bP").size() - 4), "1300");
    }
}

// ---- the daily login reward ------------------------------------------------------------------------

TEST(DailyReward, FirstOpeningOfTheDayGrantsItOnce) {
    MainPanel t;
    t.openGamePanel();
    EXPECT_EQ(t.s.eventLines(),
              (std::vector<std::string>{"onlinePlayers online=int:1 dp=int:0",
                                        "setDT gy=long:0 go=long:20444 sy=long:0 gb=long:0", "addS1 s1=int:100"}));
    EXPECT_EQ(t.p.sonGünlükÖdülGün, Screen::kDay);
    EXPECT_TRUE(t.s.visible("ödülPanel"));
    t.fake.answer(t.open("addS1")->id, backend::LogEventResponse{});
    t.s.drive.frames(1);
    EXPECT_TRUE(t.s.visible("ödülPanel")) << "granted: the panel stays until its OK";
    t.s.press("ödülPanel/card/ok");
    EXPECT_FALSE(t.s.visible("ödülPanel"));

    // The game panel opens again the same day (back from a mode): nothing more.
    t.openGamePanel();
    t.s.call(&t.m, &OyunPanelManager::günlükÖdülCheck);  // and the check itself, called again
    EXPECT_EQ(t.s.events("addS1").size(), 1u);
    EXPECT_EQ(t.s.events("setDT").size(), 1u);
    EXPECT_FALSE(t.s.visible("ödülPanel"));
}

// A new screen the same day (a restart: the stamps start from 0) asks again; the server refuses
// the second reward of the day, the game logs why and takes the panel away.
TEST(DailyReward, SecondLoginOfTheDayIsRefusedByTheServer) {
    MainPanel t;
    t.openGamePanel();
    ASSERT_NE(t.open("addS1"), nullptr);
    t.fake.fail(t.open("addS1")->id, "rate_limited", "the daily reward was already given today (UTC day 20444)");
    t.s.drive.frames(1);
    EXPECT_FALSE(t.s.visible("ödülPanel"));
    EXPECT_TRUE(t.logged("Error..."));
    EXPECT_TRUE(t.logged("Stars refused (rate_limited): the daily reward was already given today"));
    EXPECT_TRUE(t.logged("Daily reward not granted (rate_limited)"));
}

TEST(DailyReward, AcrossMidnightUtcTheNextDayGrantsAgain) {
    MainPanel t;
    t.openGamePanel();
    t.fake.answer(t.open("addS1")->id, backend::LogEventResponse{});
    t.s.press("ödülPanel/card/ok");
    // After midnight UTC the server's day is the next one (a new "dene" brought it).
    t.p.tarih = Screen::kDay + 1;
    t.openGamePanel();
    ASSERT_EQ(t.s.events("addS1").size(), 2u);
    ASSERT_EQ(t.s.events("setDT").size(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(t.s.events("setDT")[1].attributes.at(1).value), Screen::kDay + 1);
    EXPECT_TRUE(t.s.visible("ödülPanel"));
}

TEST(DailyReward, NothingBeforeTheServerDayIsKnown) {
    MainPanel t;
    t.p.tarih = 0;
    t.openGamePanel();
    EXPECT_TRUE(t.s.events("addS1").empty());
    t.s.call(&t.m, &OyunPanelManager::günlükÖdülCheck);  // stamps 0 and day 0: equal
    EXPECT_TRUE(t.s.events("addS1").empty());
    EXPECT_FALSE(t.s.visible("ödülPanel"));
    // The day arrives while the panel is on show: the checks run then.
    t.p.tarih = Screen::kDay;
    t.s.drive.frames(1);
    EXPECT_EQ(t.s.events("addS1").size(), 1u);
}

// ---- yesterday's winner ------------------------------------------------------------------------------

TEST(YesterdaysWinner, TheWinnerIsRewardedOnceAndTheTickerPlaced) {
    MainPanel t;
    t.p.levelPuanı = 40;
    t.s.call(&t.m, &OyunPanelManager::günBirCheck);
    ASSERT_EQ(t.dataQueries("day.day.20240229").size(), 1u);
    EXPECT_EQ(t.dataQueries("day.day.20240229")[0]->as<backend::LeaderboardDataRequest>()->entryCount, 1);
    ASSERT_TRUE(t.answerTop("day.day.20240229", {entry(1, "oyuncu", {{"p", I{880}}})}));
    EXPECT_EQ(t.m.dünKayİs, "oyuncu");
    EXPECT_EQ(t.m.dünKayBaş, "880");
    EXPECT_EQ(t.p.sonGünBir, Screen::kDay);
    EXPECT_EQ(t.s.eventLines(),
              (std::vector<std::string>{"bp p=int:40", "setDT gy=long:0 go=long:0 sy=long:0 gb=long:20444"}));
    EXPECT_TRUE(t.s.visible("dünTebrik"));
    EXPECT_EQ(t.tickers(), 1u) << "a returning player's ticker";

    t.s.press("dünTebrik/card/ok");
    t.s.call(&t.m, &OyunPanelManager::günBirCheck);
    ASSERT_TRUE(t.answerTop("day.day.20240229", {entry(1, "oyuncu", {{"p", I{880}}})}));
    EXPECT_EQ(t.s.events("setDT").size(), 1u) << "the same server day: no second reward";
    EXPECT_FALSE(t.s.visible("dünTebrik"));
}

TEST(YesterdaysWinner, OtherOutcomes) {
    struct Case {
        const char* name;
        bool fails;
        std::vector<backend::LeaderboardEntry> entries;
        bool newPlayer;
        std::int32_t counter;  // kayanYSayaç afterwards
        std::size_t tickers;
    };
    const Case cases[] = {
        {"another player won", false, {entry(1, "başkası", {{"p", I{5}}})}, false, 0, 1},
        {"a display name that differs from the user name", false, {entry(1, "Oyuncu", {{"p", I{5}}})}, false, 0, 1},
        {"a new player: the welcome places the ticker instead",
         false,
         {entry(1, "başkası", {{"p", I{5}}})},
         true,
         0,
         0},
        {"the query fails: the ticker starts at the best player", true, {}, false, 2, 1},
        {"nobody scored yesterday: likewise, not no ticker at all", false, {}, false, 2, 1},
        {"nobody scored, a new player", false, {}, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainPanel t;
        t.p.yeniOyuncu = c.newPlayer;
        t.s.call(&t.m, &OyunPanelManager::günBirCheck);
        ASSERT_TRUE(c.fails ? t.failTop("day.day.20240229") : t.answerTop("day.day.20240229", c.entries));
        EXPECT_TRUE(t.s.events("setDT").empty());
        EXPECT_FALSE(t.s.visible("dünTebrik"));
        EXPECT_EQ(t.tickers(), c.tickers);
        if (c.tickers) {
            EXPECT_EQ(t.m.kayanYSayaç, c.counter == 2 ? 3 : 2) << "the copy has taken its stage";
        }
        EXPECT_EQ(t.logged("Error Retrieving Leaderboard Data..."), c.fails);
    }
}

TEST(MainPanel, DailyStarGiftAndTheNewPlayersWelcome) {
    MainPanel t;
    t.s.call(&t.m, &OyunPanelManager::günlükYıldızEkle);
    EXPECT_EQ(t.s.eventLines(), std::vector<std::string>{"addGY gy=int:100"});
    t.fake.answer(t.open("addGY")->id, backend::LogEventResponse{});
    t.s.drive.frames(1);
    EXPECT_TRUE(t.logged("Score Posted Successfully..."));

    t.s.call(&t.m, &OyunPanelManager::girişIcon);
    EXPECT_EQ(t.tickers(), 0u) << "a returning player: nothing";
    t.p.yeniOyuncu = true;
    t.m.kayanYSayaç = 5;
    t.s.call(&t.m, &OyunPanelManager::girişIcon);
    t.s.drive.frames(1);
    EXPECT_EQ(t.tickers(), 1u);
    EXPECT_EQ(t.m.kayanYSayaç, 1) << "the welcome stage, taken";
    t.s.call(&t.m, &OyunPanelManager::kayanyazı);
    t.s.drive.advance(6.9);
    EXPECT_EQ(t.tickers(), 1u);
    t.s.drive.advance(0.2);
    EXPECT_EQ(t.tickers(), 2u) << "kayanyazı places one 7 s later";
}

// ---- achievements --------------------------------------------------------------------------------

TEST(Achievements, EachViewMarksWhatItsRuleEarns) {
    MainPanel t;
    t.p.playerLevel = 21;  // 20 levels finished: 1, 10 and 20
    t.p.bp = 2500;         // 500, 1000, 2000
    t.p.playerYıldız = 3;
    t.p.sonGünlükÖdülGün = Screen::kDay;  // today's login stars, no video, not yesterday's winner
    t.p.sonGünBir = Screen::kDay - 1;
    auto marks = [&](const char* view, std::size_t n) {
        std::vector<bool> out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(
                t.s.visible(std::string("başarılarPanel/") + view + "/item[" + std::to_string(i) + "]/earned"));
        return out;
    };
    t.s.press("bölümBaşarılarıButton");
    EXPECT_EQ(marks("bölümBaşarıları", 6), (std::vector<bool>{true, true, true, false, false, false}));
    EXPECT_FALSE(t.s.visible("başarılarPanel/puanBaşarıları")) << "one view at a time";
    t.s.press("puanBaşarılarıButton");
    EXPECT_EQ(marks("puanBaşarıları", 8), (std::vector<bool>{true, true, true, false, false, false, false, false}));
    t.s.press("yıldızBaşarılarıButton");
    EXPECT_EQ(marks("yıldızBaşarıları", 5), (std::vector<bool>{true, true, true, false, false}));
    t.s.press("günBaşarılarıButton");
    EXPECT_EQ(marks("günBaşarıları", 3), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(t.s.pressable("günBaşarılarıButton"));

    // Values that go down (another account) take the marks away.
    t.p.playerLevel = 1;
    t.s.press("bölümBaşarılarıButton");
    EXPECT_EQ(marks("bölümBaşarıları", 6), std::vector<bool>(6, false));
    t.p.tarih = 0;
    t.s.press("günBaşarılarıButton");
    EXPECT_EQ(marks("günBaşarıları", 3), std::vector<bool>(3, false)) << "nothing is today's before the day is known";
}

// A level achievement reached while playing is announced when the game panel is on show and
// posted to the ticker with the next message number; the points achievement after it.
TEST(Achievements, ReachedOnesAreAnnouncedAndPosted) {
    MainPanel t;
    t.p.playerLevel = 10;
    t.p.bp = 900;
    t.s.drive.frames(1);  // the starting point: nothing announced
    EXPECT_FALSE(t.s.visible("başarıPanel"));
    t.p.playerLevel = 11;  // level 10 finished
    t.p.bp = 1100;         // and 1000 points
    t.s.drive.frames(1);
    EXPECT_TRUE(t.s.visible("başarıPanel"));
    EXPECT_EQ(t.s.text("başarıText"), "10 bölüm tamamlandı");
    EXPECT_EQ(t.s.text("bölüm"), "10");
    EXPECT_EQ(t.s.text("başarıPanel/card/puan"), "1100");
    ASSERT_TRUE(
        t.answerTop("msgled", {entry(1, "x", {{"ad", std::string("x")}, {"bas", std::string("y")}, {"led", I{41}}})}));
    EXPECT_EQ(t.s.eventLines(),
              std::vector<std::string>{"msg ad=string:oyuncu bas=string:10 bölüm tamamlandı led=int:42"});
    EXPECT_EQ(t.p.mesajSayaç, 42);

    const int counted = t.p.reklamSayaç;
    t.s.press("başarıPanel/card/ok");
    EXPECT_EQ(t.p.reklamSayaç, counted + 1) << "bitenBaşarı counts towards the next interstitial";
    t.s.drive.frames(1);
    EXPECT_EQ(t.s.text("başarıText"), "1000 puana ulaşıldı");
    // An empty message board takes the first message (number 1); a failed query posts nothing.
    ASSERT_TRUE(t.answerTop("msgled", {}));
    EXPECT_EQ(t.s.events("msg").size(), 2u);
    EXPECT_EQ(t.s.eventLines().back(), "msg ad=string:oyuncu bas=string:1000 puana ulaşıldı led=int:1");
    t.s.call(t.s.player, &RegisterPlayer::başarıMesajKayıt);
    ASSERT_TRUE(t.failTop("msgled"));
    EXPECT_EQ(t.s.events("msg").size(), 2u);
}

TEST(Achievements, ProfileDownloadsAreNeverAnnounced) {
    MainPanel t;
    t.p.profileLoaded = false;  // a session start: the stored values come down
    t.s.drive.frames(1);
    t.p.playerLevel = 35;
    t.p.bp = 40000;
    t.p.profileLoaded = true;
    t.s.drive.frames(2);
    EXPECT_FALSE(t.s.visible("başarıPanel"));
    EXPECT_TRUE(t.dataQueries("msgled").empty());
}

}  // namespace
}  // namespace boards_test
