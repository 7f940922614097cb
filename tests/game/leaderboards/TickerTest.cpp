// The news ticker: every stage's message and how long it stays, the counter after it, the cycle
// of a returning player, the tips in both languages, achievement messages seen before, and the
// copies that end (a failed query, kay2).
#include <gtest/gtest.h>

#include "game/leaderboards/kayanYazi.hpp"
#include "tests/game/leaderboards/BoardsFixture.hpp"

namespace boards_test {
namespace {

struct Ticker : Boards {
    OyunPanelManager& m;
    RegisterPlayer& p;
    explicit Ticker(int sceneNo = 0) : Boards(options(sceneNo)), m(*s.panels.mainMenu.manager), p(*s.player) {
        m.dünKayİs = "dünkü";
    }
    std::vector<engine::GameObject*> copies() const {
        std::vector<engine::GameObject*> out;
        for (auto* c : s.panels.mainMenu.ticker->children())
            if (c && !c->markedForDestroy()) out.push_back(c);
        return out;
    }
    // The text of the one copy on the strip ("" when there is none or several).
    std::string text() const {
        auto c = copies();
        return c.size() == 1 ? c[0]->getComponent<engine::Text>()->text : "<" + std::to_string(c.size()) + " copies>";
    }
    void place(std::int32_t counter) {
        m.kayanYSayaç = counter;
        s.call(&m, &OyunPanelManager::kayanYazı2);
        s.drive.frames(1);
    }
    // Waits until the copy on show is replaced; the seconds that took (0: not within `limit`).
    double shownFor(double limit = 30) {
        auto first = copies();
        for (double t = 0; t < limit; t += Screen::kFrame) {
            s.drive.frames(1);
            auto now = copies();
            if (now.empty() || now != first) return t + Screen::kFrame;
        }
        return 0;
    }
    void msg(std::string ad, std::string bas, I led) {
        ASSERT_TRUE(answerTop("msgled", {entry(1, ad, {{"ad", ad}, {"bas", bas}, {"led", led}})}));
    }
};

const std::string kYesterdayTr =
    "<color=lime><size=27>dünkü</size> </color> Tebrun bilgi yarışmamızda dünün birincisi oldu. Tebrik ederiz... ";
const std::string kYesterdayEn =
    "<color=lime><size=27>dünkü</size> </color> was yesterday's leader in Tebrun. Congratulations!";
const std::string kYesterdayEs =
    "<color=lime><size=27>dünkü</size> </color> fue el líder de ayer en Tebrun. ¡Enhorabuena!";

TEST(TickerStages, WelcomeAndYesterdaysWinner) {
    struct Case {
        int lang;
        std::int32_t counter;
        std::string text;
        double seconds;
        std::int32_t after;
    };
    const Case cases[] = {
        {0, 0,
         "Aramıza hoşgeldin <color=lime>oyuncu</color>! Bugüne kadar hazırlanmış en kapsamlı ve en kaliteli "
         "<color=red>Tebrun</color> oyunundasın, iyi eğlenceler...",
         22, 1},
        {1, 0, "Welcome to the best Tebrun game!", 22, 1},
        {2, 0, "¡Bienvenido al mejor juego de Tebrun!", 22, 1},
        {0, 1, kYesterdayTr, 16, 2},
        {1, 1, kYesterdayEn, 16, 2},
        {2, 7, kYesterdayEs, 16, 2},  // past 6: from stage 1 again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.lang) + ", counter " + std::to_string(c.counter));
        Ticker t(c.lang);
        t.place(c.counter);
        EXPECT_EQ(t.text(), c.text);
        EXPECT_EQ(t.m.kayanYSayaç, c.after);
        EXPECT_NEAR(t.shownFor(), c.seconds, 0.05);
        EXPECT_EQ(t.copies().size(), 1u) << "the next copy replaces it";
    }
}

TEST(TickerStages, TheAllTimeBestPlayer) {
    const char* const best[] = {
        " Tebrun bilgi yarışmamızın bugüne kadarki en iyi oyuncusu: <color=lime><size=26>Ali (4500 Puan)</size> "
        "</color>",
        "                  The best player of our Tebrun game is: <color=lime><size=26>Ali (4500 Points)</size> "
        "</color>",
        "                  El mejor jugador de Tebrun es: <color=lime><size=26>Ali (4500 Puntos)</size> </color>"};
    for (int lang = 0; lang < 3; ++lang) {
        Ticker t(lang);
        t.place(2);
        EXPECT_EQ(t.m.kayanYSayaç, 3);
        ASSERT_EQ(t.dataQueries("en").size(), 1u);
        EXPECT_EQ(t.dataQueries("en")[0]->as<backend::LeaderboardDataRequest>()->entryCount, 1);
        ASSERT_TRUE(t.answerTop("en", {entry(1, "Ali", {{"p", I{4500}}})}));
        EXPECT_EQ(t.text(), best[lang]);
        EXPECT_NEAR(t.shownFor(), 20, 0.05);
    }
}

TEST(TickerStages, AchievementMessagesNewAndSeenBefore) {
    Ticker t;
    t.place(3);
    ASSERT_EQ(t.dataQueries("msgled").size(), 1u);
    t.msg("ayşe", "10 bölüm tamamlandı", 8);
    const std::string name = "<color=lime><size=27>ayşe</size> </color>";
    const std::string text = "<color=lime><size=26>10 bölüm tamamlandı</size> </color>";
    EXPECT_EQ(t.text(), name + " az önce Tebrun bilgi yarışmamızda yeni bir başarı elde etti: " + text);
    EXPECT_EQ(t.m.kayanYSayaç, 3) << "a new message leaves the counter";
    EXPECT_EQ(t.p.sonAd, name);
    EXPECT_EQ(t.p.sonBaşarı, text);
    // Saved: a new screen loading the last message shows it no more.
    RegisterPlayer& p = t.p;
    p.sonAd.clear();
    p.sonBaşarı.clear();
    t.s.call(&p, &RegisterPlayer::LoadSonBaşarı);
    EXPECT_EQ(p.sonAd, name);
    EXPECT_NEAR(t.shownFor(), 20, 0.05);

    // The next copy asks again: the same message, so a tip instead, and the counter goes on.
    t.msg("ayşe", "10 bölüm tamamlandı", 8);
    EXPECT_EQ(t.m.kayanYSayaç, 4);
    EXPECT_EQ(t.text().find("az önce"), std::string::npos) << t.text();
    EXPECT_NEAR(t.shownFor(), 20, 0.05);

    // The same player's next achievement is news again.
    t.msg("ayşe", "20 bölüm tamamlandı", 9);
    EXPECT_EQ(t.text(), name + " az önce Tebrun bilgi yarışmamızda yeni bir başarı elde etti: " +
                            "<color=lime><size=26>20 bölüm tamamlandı</size> </color>");
    EXPECT_EQ(t.m.kayanYSayaç, 4);
}

// The address is the game's setting (assets/links.json), here the fixture's. Every language has
// the eight tips, in its own words.
TEST(TickerStages, TipsInEachLanguageAndTheContactAddress) {
    const char* const contact[] = {"yardim@oyun.example adresinden bize soru, görüş ve önerilerinizi iletebilirsiniz.",
                                   "You can send us all your opinions and suggestions to yardim@oyun.example",
                                   "Puedes enviarnos tus opiniones y sugerencias a yardim@oyun.example"};
    for (int lang = 0; lang < 3; ++lang) {
        Ticker t(lang);
        t.s.random->next = {3};
        t.place(4);
        t.msg("x", "y", 1);
        t.p.sonAd = "<color=lime><size=27>x</size> </color>";  // so the next one is a tip
        t.p.sonBaşarı = "<color=lime><size=26>y</size> </color>";
        t.s.drive.advance(20.1);
        ASSERT_TRUE(t.answerTop("msgled",
                                {entry(1, "x", {{"ad", std::string("x")}, {"bas", std::string("y")}, {"led", I{1}}})}));
        const auto range = t.s.random->asked.back();
        EXPECT_EQ(range, std::make_pair(1, 9)) << "eight tips in every language";
        EXPECT_EQ(t.text(), contact[lang]);
    }
}

// A tip speaks of this game where it runs: no phone store, no other game's name; and a Spanish
// screen gets Spanish tips, not the English ones.
TEST(TickerStages, TipsNameNoStoreAndNoOtherGame) {
    std::string english[9];
    for (int lang : {1, 0, 2}) {
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE("language " + std::to_string(lang) + ", tip " + std::to_string(n));
            Ticker t(lang);
            t.s.random->next = {n};
            t.place(4);
            t.msg("x", "y", 1);
            t.p.sonAd = "<color=lime><size=27>x</size> </color>";
            t.p.sonBaşarı = "<color=lime><size=26>y</size> </color>";
            t.s.drive.advance(20.1);
            ASSERT_TRUE(t.answerTop(
                "msgled", {entry(1, "x", {{"ad", std::string("x")}, {"bas", std::string("y")}, {"led", I{1}}})}));
            const std::string tip = t.text();
            EXPECT_FALSE(tip.empty());
            EXPECT_EQ(tip.find("ticker."), std::string::npos) << "a key instead of its text";
            for (const char* word : {"Google Play", "Play Store", "Qarvo", "Velmora"})
                EXPECT_EQ(tip.find(word), std::string::npos) << tip;
            if (lang == 1) english[n] = tip;
            if (lang == 2) {
                EXPECT_NE(tip, english[n]);
            }
        }
    }
}

// A returning player's cycle: yesterday's winner, the best player, a new message, then tips
// until the counter passes 6, and yesterday's winner again.
TEST(TickerCycle, AReturningPlayersFullCycle) {
    Ticker t(1);
    t.place(1);
    std::vector<std::string> seen;
    auto stage = [&] {
        const std::string x = t.text();
        seen.push_back(x.find("yesterday's leader") != std::string::npos ? "yesterday"
                       : x.find("best player") != std::string::npos      ? "best"
                       : x.find("has just") != std::string::npos         ? "message"
                                                                         : "tip");
    };
    for (int i = 0; i < 9; ++i) {
        if (!t.dataQueries("en").empty()) t.answerTop("en", {entry(1, "Ali", {{"p", I{10}}})});
        if (!t.dataQueries("msgled").empty()) t.msg("ayşe", "5000 puana ulaşıldı", 3);
        stage();
        ASSERT_GT(t.shownFor(), 0) << i;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"yesterday", "best", "message", "tip", "tip", "tip", "tip", "yesterday",
                                              "best"}));
}

TEST(TickerEnds, AFailedQueryPlacesNoSuccessorAndKay2RemovesTheCopy) {
    for (std::int32_t counter : {2, 3}) {
        Ticker t;
        t.place(counter);
        ASSERT_TRUE(t.failTop(counter == 2 ? "en" : "msgled"));
        EXPECT_TRUE(t.logged("Error Retrieving Leaderboard Data..."));
        EXPECT_EQ(t.text(), "") << "the template's text";
        t.s.drive.advance(26.8);
        EXPECT_EQ(t.copies().size(), 1u);
        t.s.drive.advance(0.4);
        EXPECT_TRUE(t.copies().empty()) << "kay2, 27 s after the copy started; nothing placed";
    }
    Ticker t;
    t.place(-1);
    EXPECT_EQ(t.text(), "");
    EXPECT_TRUE(t.fake.unanswered().empty()) << "a negative counter: nothing";
}

// A fresh server: nobody on "en" or "msgled" yet. The ticker goes on with tips instead of ending.
TEST(TickerEnds, EmptyBoardsGiveATip) {
    Ticker t;
    t.place(2);
    ASSERT_TRUE(t.answerTop("en", {}));
    EXPECT_EQ(t.m.kayanYSayaç, 4);
    EXPECT_NE(t.text(), "");
    t.s.drive.advance(20.1);
    ASSERT_TRUE(t.answerTop("msgled", {}));
    EXPECT_EQ(t.m.kayanYSayaç, 5);
    EXPECT_NE(t.text(), "");
    // Yesterday's stage without a winner goes to the best player rather than an empty name.
    t.m.dünKayİs.clear();
    t.place(1);
    EXPECT_EQ(t.m.kayanYSayaç, 3);
    EXPECT_EQ(t.dataQueries("en").size(), 1u);
}

TEST(TickerText, OtherPlayersTagsAreClamped) {
    Ticker t;
    t.place(3);
    t.msg("<size=90>dev", "<size=300>büyük</color></size></size>", 2);
    EXPECT_EQ(t.text(),
              "<color=lime><size=27><size=27>dev</size></size> </color> az önce Tebrun bilgi yarışmamızda yeni bir "
              "başarı elde etti: <color=lime><size=26><size=26>büyük</color></size> </color>")
        << "the message's closer closes its own size (closers close the innermost tag), the rest are dropped";
}

}  // namespace
}  // namespace boards_test
