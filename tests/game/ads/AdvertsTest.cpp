// The rewarded video on the main screen as a player meets it: every video button pays the same
// lives, a screen loaded again does not pay twice, a video that cannot load or is skipped leaves
// the player where they were and says why, the daily gift once per server day, and the
// interstitials between levels.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdvertSettings.hpp"
#include "game/ads/InterstitialRule.hpp"
#include "game/ads/VideoGoster.hpp"
#include "game/ads/videoReklamOdulu.hpp"
#include "game/play/GameType.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/HouseAdvertPanel.hpp"
#include "tests/support/AnswerScreenFixture.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;
using support::SentEvent;

// Follows a video from the press to its payment and reads the outcome in three places: the
// player's fields, the texts on screen, and the events sent to the backend. This helper picks one
// integer attribute from those events in the order sent, passing over events that lack it. The
// reward arrives between frames, so tests run a frame or more after a press before they look. The
// screen options decide whether a video can load and whether the advert card is played; the last
// tests count interstitials in the list of adverts shown.
std::vector<int> intValues(const std::vector<SentEvent>& events, const std::string& name) {
    std::vector<int> out;
    for (const auto& e : events)
        if (auto v = support::intAttribute(e, name)) out.push_back(*v);
    return out;
}
// One entry per event, so {5, 5} means two separate changes and not a single one of 10.
std::vector<int> addPre(const Screen& s) { return intValues(s.events("addPre"), "pre"); }

// ---- the lives reward -------------------------------------------------------------------------------

// Lives are topped up (by 5, or to 10) and then raised by 5 more; each change is its own lives
// event, so that the sum the backend keeps follows hak.
TEST(RewardedVideo, AWatchedVideoPaysTheLivesOfTheTableOneEventPerChange) {
    struct Case {
        int before;
        int after;
        std::vector<int> addPre;
    };
    // The first step adds 5 to at most 5 lives, fills 6 to 9 up to 10, and is left out, event
    // included, from 10 on. The second step adds 5 in each row. So 6 goes +4 to 10 and +5 to 15,
    // while 10 goes straight to 15.
    const Case cases[] = {
        {0, 10, {5, 5}}, {3, 13, {5, 5}}, {5, 15, {5, 5}}, {6, 15, {4, 5}},
        {9, 15, {1, 5}}, {10, 15, {5}},   {14, 19, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Screen s;
        s.player->hak = c.before;
        // Starts away from 0 so that the reset checked below can be seen.
        s.player->reklamSayaç = 5;
        s.call(s.player, &RegisterPlayer::ReklamiGoster2);
        s.drive.frames(1);  // the rewarded event, delivered between frames
        EXPECT_EQ(s.player->hak, c.after);
        EXPECT_EQ(addPre(s), c.addPre);
        // Equal to the second step in each row, even where the first step was 4 or 1.
        EXPECT_EQ(s.player->ekk, 5);
        EXPECT_EQ(s.player->reklamSayaç, 0);
        EXPECT_EQ(s.text("hakPaneller[0]"), std::to_string(c.after));
    }
}

// ---- the video buttons ------------------------------------------------------------------------------

TEST(RewardedVideo, EveryVideoButtonGrantsTheSameLivesAndNothingWithoutAVideo) {
    struct Case {
        const char* name;
        std::function<void(Screen&, VideoGöster&)> press;
        // Empty for hakEkle, whose effect on the field is not checked.
        std::optional<bool> denem;  // set by the button before the video (read by nothing)
    };
    const Case cases[] = {
        {"VideoGöster.Click2x", [](Screen& s, VideoGöster& v) { s.call(&v, &VideoGöster::Click2x); }, true},
        {"VideoGöster.Click2Şans", [](Screen& s, VideoGöster& v) { s.call(&v, &VideoGöster::Click2Şans); }, false},
        {"videoReklamÖdülü.Click",
         [](Screen& s, VideoGöster&) {
             auto daily = s.obj("videoReklamÖdülü")->getComponent<videoReklamÖdülü>();
             s.call(daily.get(), &videoReklamÖdülü::Click);
         },
         true},
        {"hakEkle", [](Screen& s, VideoGöster&) { s.call(s.player, &RegisterPlayer::hakEkle); }, std::nullopt},
    };
    for (bool fill : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fill ? ", a video loaded" : ", no video"));
            support::ScreenOptions o;
            o.advertFill = fill;
            // A new screen for each pairing of button and fill, so events and shown adverts from
            // one case cannot count in the next.
            Screen s(o);
            auto& buttonObject = s.rt.createObject("videoButton");
            VideoGöster& button = buttonObject.addComponent<VideoGöster>();
            s.drive.frames(1);  // its start finds the player
            s.player->hak = 3;
            s.player->reklamSayaç = 4;
            // Starts at the opposite of what the row expects, so the later check can pass only if
            // the press wrote the value.
            s.player->denem = !c.denem.value_or(false);
            c.press(s, button);
            s.drive.frames(1);
            if (fill) {
                EXPECT_EQ(s.player->hak, 13);
                EXPECT_EQ(addPre(s), (std::vector<int>{5, 5}));
                EXPECT_EQ(s.player->reklamSayaç, 0);
                EXPECT_EQ(s.text("hakPaneller[0]"), "13");
            } else {
                EXPECT_EQ(s.player->hak, 3);
                EXPECT_TRUE(addPre(s).empty());
                EXPECT_TRUE(s.adverts->shown().empty());
            }
            // Checked with and without a video, because the button writes the field before it
            // knows whether one will play.
            if (c.denem) {
                EXPECT_EQ(s.player->denem, *c.denem);
            }
        }
    }
}

TEST(RewardedVideo, AScreenLoadedTwiceGrantsOneRewardPerWatchedVideo) {
    support::AnswerScreen s;
    for (int i = 0; i < 2; ++i) {
        // The second pass loads the main screen over itself. If the first screen's player still
        // listened for rewards, one watched video would be paid twice and the counts below would
        // not hold.
        s.rt.loadScreen(screens::mainScreenName(screens::Lang::Tr));
        s.drive.frames(2);
    }
    ASSERT_EQ(s.rt.findObjectsOfType<RegisterPlayer>(true).size(), 1u);
    // Fetched only after both loads, since a load replaces the player along with its screen.
    RegisterPlayer& player = s.player();
    player.hak = 0;
    // Lives to the end of the test, so both direct calls to the player run inside it.
    engine::Runtime::CallbackScope scope(s.rt);
    player.ReklamiGoster2();
    s.watchAdvert();
    EXPECT_EQ(player.hak, 10);
    EXPECT_EQ(intValues(s.events("addPre"), "pre"), (std::vector<int>{5, 5}));

    s.drive.frames(1);  // the next video, loaded after the close
    player.ReklamiGoster2();
    s.watchAdvert();
    // The second video starts from 10 lives, where only the second step applies: 10 + 5 = 15, and
    // one more event instead of two.
    EXPECT_EQ(player.hak, 15);
    EXPECT_EQ(intValues(s.events("addPre"), "pre"), (std::vector<int>{5, 5, 5}));
}

// ---- the no-lives panel -----------------------------------------------------------------------------

TEST(NoLivesAdvert, ALoadThatFailedLeavesThePlayerOnThePanelWithAClearTextAndAsksAgain) {
    support::ScreenOptions o;
    o.advertFill = false;
    Screen s(o);
    s.player->hak = 0;
    s.press(s.panels.menu.levels);
    ASSERT_TRUE(s.visible("hakYokPanel")) << "the map needs a life: the no-lives panel comes instead";

    s.press("hakYokPanel/card/watch");
    s.drive.frames(2);
    EXPECT_TRUE(s.visible("hakYokPanel"));
    EXPECT_EQ(s.text("hakYokPanel/card/status"), std::string(test::shipped("tr", "advert.notReady")));
    EXPECT_EQ(s.player->hak, 0);
    EXPECT_TRUE(addPre(s).empty());
    EXPECT_TRUE(s.adverts->shown().empty());

    // The network has adverts again: the press that found none asked for the next one.
    s.adverts->setFill(true);
    s.press("hakYokPanel/card/watch");
    s.drive.frames(1);
    EXPECT_EQ(s.player->hak, 0);
    s.press("hakYokPanel/card/watch");
    s.drive.frames(1);
    EXPECT_EQ(s.player->hak, 10);
    EXPECT_EQ(addPre(s), (std::vector<int>{5, 5}));
    EXPECT_FALSE(s.visible("hakYokPanel"));
    EXPECT_TRUE(s.visible("ödülText"));
    EXPECT_EQ(s.text("ödülText/text"), "+10 ♥");
    EXPECT_EQ(s.text("hakYokPanel/card/status"), "");
}

TEST(NoLivesAdvert, APlayerWithoutAdvertsIsToldSoAndPointedToPractice) {
    support::ScreenOptions o;
    o.advertFill = false;  // as the player sets it up for --adverts off
    o.advertsShown = false;
    o.sceneNo = 1;
    Screen s(o);
    s.player->hak = 0;
    s.call(s.player, &RegisterPlayer::hakYok);
    s.press("hakYokPanel/card/watch");
    s.drive.frames(2);
    EXPECT_TRUE(s.visible("hakYokPanel"));
    EXPECT_EQ(s.text("hakYokPanel/card/status"), std::string(test::shipped("en", "advert.advertsOff")));
    EXPECT_EQ(s.player->hak, 0);
    EXPECT_TRUE(s.adverts->shown().empty());
}

TEST(NoLivesAdvert, TheCardPlaysInRealTimeAndASkippedVideoPaysNothing) {
    support::ScreenOptions o;
    o.advertCard = true;
    Screen s(o);
    s.player->hak = 0;
    s.call(s.player, &RegisterPlayer::hakYok);
    s.rt.setTimeScale(0);  // the game clock stopped: the advert plays on
    s.press("hakYokPanel/card/watch");
    ASSERT_TRUE(s.visible("houseAdvert"));
    EXPECT_FALSE(s.text("houseAdvert/card/title").empty());
    s.drive.advance(screens::HouseAdvertStage::kSkipAfter - 0.1);
    EXPECT_FALSE(s.visible("houseAdvert/skip")) << "no skip in the first seconds";
    s.press("houseAdvert/skip");
    EXPECT_TRUE(s.visible("houseAdvert"));
    s.drive.advance(0.2);
    ASSERT_TRUE(s.visible("houseAdvert/skip"));
    EXPECT_EQ(s.text("houseAdvert/skip/caption"), std::string(test::shipped("tr", "advert.skip")));
    s.press("houseAdvert/skip");
    s.drive.frames(1);
    EXPECT_FALSE(s.visible("houseAdvert"));
    EXPECT_EQ(s.player->hak, 0);
    EXPECT_TRUE(addPre(s).empty());
    EXPECT_TRUE(s.visible("hakYokPanel"));
    EXPECT_EQ(s.text("hakYokPanel/card/status"), std::string(test::shipped("tr", "advert.skipped")));

    // The next video, watched to its end: the close control, then the lives.
    s.drive.frames(1);
    s.press("hakYokPanel/card/watch");
    s.drive.advance(screens::HouseAdvertStage::kSeconds + 0.05);
    EXPECT_EQ(s.text("houseAdvert/skip/caption"), std::string(test::shipped("tr", "advert.close")));
    EXPECT_EQ(s.text("houseAdvert/note"), std::string(test::shipped("tr", "advert.rewardEarned")));
    s.press("houseAdvert/skip");
    s.drive.frames(1);
    EXPECT_EQ(s.player->hak, 10);
    EXPECT_FALSE(s.visible("hakYokPanel"));
}

// ---- the menu's lives and daily gift ----------------------------------------------------------------

TEST(MoreLives, FromTenLivesTheFullPanelOtherwiseAnAdvert) {
    // 9 is the last count that still gets an advert: +1 to 10, then +5 to 15. At 10 and 14 the
    // full panel opens instead and the lives stay as they were.
    const std::pair<int, int> cases[] = {{9, 15}, {10, 10}, {14, 14}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        Screen s;
        s.player->hak = before;
        s.press("hakEkle");
        s.drive.frames(1);
        EXPECT_EQ(s.player->hak, after);
        EXPECT_EQ(s.visible("hakFazlaPanel"), before > 9);
        if (before <= 9) {
            // The text shows the whole gain, so 9 lives going to 15 reads "+6 ♥".
            EXPECT_EQ(s.text("ödülText/text"), "+" + std::to_string(after - before) + " ♥");
        }
    }
    Screen s;
    s.player->hak = 12;
    s.press("hakEkle");
    s.press("hakFazlaPanel/card/ok");
    EXPECT_FALSE(s.visible("hakFazlaPanel"));
}

TEST(DailyGift, OncePerServerDayTheVideosLivesAndAHundredStars) {
    Screen s;
    s.player->hak = 2;
    s.player->tarih = Screen::kDay;  // the server day has come
    s.drive.frames(1);
    ASSERT_TRUE(s.pressable("videoReklamÖdülü"));
    s.press("videoReklamÖdülü");
    s.drive.frames(2);
    EXPECT_EQ(s.player->hak, 12);
    EXPECT_EQ(s.player->sonGünlükÖdülRek, Screen::kDay);
    EXPECT_EQ(intValues(s.events("addRY"), "ry"), (std::vector<int>{100}));
    const auto stamps = s.events("setDT");
    ASSERT_EQ(stamps.size(), 1u);
    ASSERT_EQ(stamps[0].attributes.size(), 4u);
    EXPECT_EQ(stamps[0].attributes[0].name, "gy");
    EXPECT_EQ(std::get<std::int64_t>(stamps[0].attributes[0].value), Screen::kDay);
    EXPECT_EQ(s.text("ödülText/text"), "+100 ★   +10 ♥");

    // Taken today: the button says so and gives nothing more.
    EXPECT_FALSE(s.pressable("videoReklamÖdülü"));
    EXPECT_EQ(s.text("menu/videoReklamÖdülü/caption"), std::string(test::shipped("tr", "advert.dailyGiftTaken")));
    s.press("videoReklamÖdülü");
    s.drive.frames(2);
    EXPECT_EQ(s.adverts->shown().size(), 1u);

    // The next server day opens it again.
    s.player->tarih = Screen::kDay + 1;
    s.drive.frames(1);
    EXPECT_TRUE(s.pressable("videoReklamÖdülü"));
}

TEST(DailyGift, WaitsForTheServerDay) {
    support::ScreenOptions o;
    o.session = support::Session::kAtStart;
    Screen s(o);
    s.panels.menu.root->setActive(true);
    s.drive.frames(1);
    EXPECT_EQ(s.player->tarih, 0);
    EXPECT_FALSE(s.pressable("videoReklamÖdülü"));
    EXPECT_EQ(s.text("menu/videoReklamÖdülü/caption"), std::string(test::shipped("tr", "advert.dailyGift")));
}

// ---- interstitials between levels -------------------------------------------------------------------

const std::string kBetweenLevels = std::string("interstitial:") + advert_settings::kServiceInterstitialUnit;

int interstitialsShown(const Screen& s) {
    int n = 0;
    // The comparison adds 1 or 0. The list also holds rewarded videos, so only entries equal to
    // the full interstitial name count.
    for (const auto& shown : s.adverts->shown()) n += shown == kBetweenLevels;
    return n;
}

TEST(Interstitials, AfterEveryThirdFinishedLevelOfTheLevelPathOnly) {
    struct Case {
        const char* name;
        int gameType;
        int every;
        // Running totals, not per-level counts: with every third level, {0, 0, 1, 1, 1, 2} means
        // one after level 3 and another after level 6.
        std::vector<int> shownAfter;  // interstitials after each of six finished levels
    };
    // An interval of 0 switches interstitials off. The duel and series rows keep the interval at
    // 3, so only their game type can explain the zeros.
    const Case cases[] = {
        {"level path", GameType::kLevelPath, 3, {0, 0, 1, 1, 1, 2}},
        {"every level", GameType::kLevelPath, 1, {1, 2, 3, 4, 5, 6}},
        {"never (no adverts)", GameType::kLevelPath, 0, {0, 0, 0, 0, 0, 0}},
        {"duel", GameType::kDuel, 3, {0, 0, 0, 0, 0, 0}},
        {"five-puzzle series", GameType::kFiveSeries, 3, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.player->gameType = c.gameType;
        s.panels.adverts.rule->everyLevels = c.every;
        std::vector<int> shown;
        for (int level = 0; level < 6; ++level) {
            // Called for each game type alike, so it is the rule itself that has to tell the level
            // path from the others.
            s.call(s.panels.adverts.rule.get(), &InterstitialRule::levelLeft);
            s.drive.frames(2);  // shown, closed, the next one loaded
            shown.push_back(interstitialsShown(s));
        }
        EXPECT_EQ(shown, c.shownAfter);
    }
}

TEST(Interstitials, LeavingAFinishedLevelIsWhereTheyCome) {
    Screen s;
    s.player->gameType = GameType::kLevelPath;
    // Two different ways out of a finished level share one count: twice to the map and once to the
    // next level make one interstitial in all.
    const engine::ObjectRef buttons[] = {s.panels.levelResults.doneMap, s.panels.levelResults.doneMap,
                                         s.panels.levelResults.nextLevel};
    for (const auto& b : buttons) {
        // Opened again before each press, standing in for a level played to its end.
        s.panels.levelResults.done->setActive(true);
        s.press(b);
        s.drive.frames(2);
    }
    EXPECT_EQ(interstitialsShown(s), 1);
}

}  // namespace
