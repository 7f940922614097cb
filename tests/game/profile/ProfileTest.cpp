/*
 * Checks the player component and the small components around it by building a whole Screen,
 * setting public fields, calling a method through s.call and then reading the fields, labels, log
 * and backend events it left behind. Most tests loop over a table and build a new Screen for each
 * case, so no state passes from one case to the next. Backend replies, video loads and video
 * rewards arrive on a frame, so the tests run s.drive.frames between the call and the check of its
 * outcome. The event helpers turn what the fake backend received into plain lists that compare in
 * one step. Tests that span two screens link them through a shared data folder.
 */
#include "game/profile/RegisterPlayer.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdvertSettings.hpp"
#include "game/profile/OyunManager.hpp"
#include "game/profile/audioManager.hpp"
#include "game/profile/girisYapManager.hpp"
#include "game/profile/profilManager.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;
using IntEvent = std::pair<std::string, std::vector<std::pair<std::string, int>>>;

// The custom events the backend received, every attribute required to be a 32-bit int.
std::vector<IntEvent> intEvents(const Screen& s) {
    // Events and attributes keep the order in which they were received, so comparing the result
    // with a literal list also checks the sending order. An attribute of another type fails the
    // test here and is left out of the list, while its event stays in.
    std::vector<IntEvent> out;
    for (const auto& e : s.events()) {
        IntEvent ie{e.key, {}};
        for (const auto& a : e.attributes) {
            EXPECT_EQ(a.type(), backend::AttributeType::kInt) << e.key << " " << a.name;
            if (const auto* v = std::get_if<std::int32_t>(&a.value)) ie.second.emplace_back(a.name, *v);
        }
        out.push_back(std::move(ie));
    }
    return out;
}

// Reduces the events to the amounts reported for lives. An addPre event with extra attributes, or
// with one of another name, is dropped, so it shows up as a missing number in the caller's
// comparison. Because it goes through intEvents, the type check still covers the other events too.
std::vector<int> addPreValues(const Screen& s) {
    std::vector<int> out;
    for (const auto& [key, attrs] : intEvents(s))
        if (key == "addPre" && attrs.size() == 1 && attrs[0].first == "pre") out.push_back(attrs[0].second);
    return out;
}

// ---- titles and points --------------------------------------------------------------------------

TEST(Profile, TitleBandsSetTheNameLevelAndMultiplierAndAlwaysSubmitTheOverallPoints) {
    // One row gives the points and the title, level and multiplier expected from them. 0 works as
    // the mark for unchanged because no band in the table sets level 0 or multiplier 0.
    struct Case {
        int points;
        const char* name;
        int level, multiplier;  // 0, 0: unchanged
    };
    // Both sides of each band edge are listed, since the edges are not alike: 500, 1000 and 2000
    // already belong to the higher band, while 5000 and 10000 still belong to the lower one and
    // 5001 and 10001 open the next. INT_MAX shows that the last band has no upper end.
    const Case cases[] = {
        {-1, "Sulvek", 0, 0},       {0, "Sulvek", 0, 0},      {499, "Sulvek", 0, 0},     {500, "Varnik", 1, 11},
        {999, "Varnik", 1, 11},     {1000, "Keltro", 2, 12},  {1999, "Keltro", 2, 12},   {2000, "Mosund", 3, 13},
        {5000, "Mosund", 3, 13},    {5001, "Pirvale", 4, 14}, {10000, "Pirvale", 4, 14}, {10001, "Dranum", 5, 15},
        {INT_MAX, "Dranum", 5, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        Screen s;
        // Read before the call, so that rows marked as unchanged compare with whatever the screen
        // started with and not with a fixed number.
        const int startLevel = s.player->Seviye, startK = s.player->SeviyeKatsayısı;
        // BaşarıPuanı alone selects the band, while the submitted total comes from the four mode
        // scores: 100 + 20 + 3 + 400 = 523. The total is therefore the same in each row, including
        // those where the level does not change.
        s.player->BaşarıPuanı = c.points;
        s.player->levelPuanı = 100;
        s.player->düelloPuanı = 20;
        s.player->beşSoruPuan = 3;
        s.player->üçyüzSnPuan = 400;
        s.call(s.player, &RegisterPlayer::SeviyeKontrol);
        EXPECT_EQ(s.player->seviyeText, c.name);
        EXPECT_EQ(s.player->Seviye, c.level ? c.level : startLevel);
        EXPECT_EQ(s.player->SeviyeKatsayısı, c.multiplier ? c.multiplier : startK);
        EXPECT_EQ(s.player->SeviyeKatsayısı2, 10) << "the divisor of every round score is never 0";
        EXPECT_EQ(intEvents(s), (std::vector<IntEvent>{{"bp", {{"p", 523}}}}));
    }
}

TEST(Profile, BelowTheFirstBandTheMultiplierKeepsWhatItHad) {
    Screen s;
    // Level 3 and multiplier 13 are what the Mosund band sets. With 499 points only the title text
    // changes, so a player who drops below 500 keeps the values of the earlier band.
    s.player->Seviye = 3;
    s.player->SeviyeKatsayısı = 13;
    s.player->BaşarıPuanı = 499;
    s.call(s.player, &RegisterPlayer::SeviyeKontrol);
    EXPECT_EQ(s.player->seviyeText, "Sulvek");
    EXPECT_EQ(s.player->Seviye, 3);
    EXPECT_EQ(s.player->SeviyeKatsayısı, 13);
}

TEST(Profile, OyunManagerChecksTheTitleAtStartAndShowsItsName) {
    Screen s;
    s.player->BaşarıPuanı = 1200;
    auto& o = s.rt.createObject("title");
    auto& om = o.addComponent<OyunManager>();
    // The label has to be assigned before the first frame, because that frame runs the title check
    // and copies the name into it. 1200 points fall in the band from 1000 to 1999, hence Keltro.
    om.sevText = o.addComponent<engine::Text>();
    s.drive.frames(1);
    EXPECT_EQ(om.sevText->text, "Keltro");
    EXPECT_EQ(s.eventKeys(), (std::vector<std::string>{"bp"}));
    // Only the text is changed here, not the points. The label must copy seviyeText as it stands
    // and not work the title out again, which would give Keltro.
    s.player->seviyeText = "Dranum";
    s.drive.frames(1);
    EXPECT_EQ(om.sevText->text, "Dranum") << "the label follows the title every frame";
}

TEST(Profile, OverallPointsAreTheSumOfTheFourModesAndTheReplyIsLogged) {
    struct Case {
        int level, duel, five, timed;
        int bp;
        bool error;
        const char* logged;
    };
    // The first row adds up as 1450 + 30 + 1200 + 350 = 3030. The last one expects INT_MAX + 1 to
    // wrap round to INT_MIN, which plain signed addition does not guarantee in C++, so the sum
    // must be formed in a way that defines the wrap.
    const Case cases[] = {
        {1450, 30, 1200, 350, 3030, false, "Score Posted Successfully..."},
        {0, 0, 0, 0, 0, true, "Error Posting Score..."},
        {INT_MAX, 1, 0, 0, INT_MIN, false, "Score Posted Successfully..."},  // a 32-bit sum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bp);
        support::ScreenOptions o;
        // With automatic answers off, the request stays open until the test answers or fails it by
        // its id, so one loop can cover both replies.
        o.answerBackend = false;
        Screen s(o);
        s.player->levelPuanı = c.level;
        s.player->düelloPuanı = c.duel;
        s.player->beşSoruPuan = c.five;
        s.player->üçyüzSnPuan = c.timed;
        s.call(s.player, &RegisterPlayer::başarıPuanıGönder);
        EXPECT_EQ(s.player->bp, c.bp);
        EXPECT_EQ(intEvents(s), (std::vector<IntEvent>{{"bp", {{"p", c.bp}}}}));
        // The total and the event are checked before any reply exists, which shows that bp is set
        // by the call itself and does not wait for the backend.
        const auto* request = s.backendFake->lastEvent("bp");
        ASSERT_NE(request, nullptr);
        if (c.error) {
            s.backendFake->fail(request->id);
        } else {
            s.backendFake->answer(request->id, backend::LogEventResponse{});
        }
        // The reply is handled on the next frame, so the log line is looked for only after it.
        s.drive.frames(1);
        EXPECT_TRUE(s.logs->contains(c.logged));
        EXPECT_EQ(s.eventKeys().size(), 1u) << "no retry";
    }
}

TEST(Profile, StarRankFollowsTheLevelReachedTenLevelsPerStar) {
    // The rank goes up at 11, 21, 31 and 41, the level after each full ten. Levels of 0 or less
    // still give one star, and everything from 41 up gives five, as 99 shows.
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1},  {1, 1},  {10, 1}, {11, 2}, {20, 2}, {21, 3},
                                         {30, 3}, {31, 4}, {40, 4}, {41, 5}, {50, 5}, {99, 5}};
    for (auto [level, stars] : cases) {
        Screen s;
        s.player->playerLevel = level;
        s.call(s.player, &RegisterPlayer::playerYıldızz);
        EXPECT_EQ(s.player->playerYıldız, stars) << "level " << level;
    }
}

TEST(Profile, ANewLevelRecordsItsPointsAndSubmitsLevelThenOverallPoints) {
    struct Case {
        int reached;
        int points;
    };
    // Each step up is worth 10 points up to level 11, 20 up to 21, 30 up to 31, 40 up to 41 and 50
    // up to 50. Level 20 is 100 + 9 * 20 = 280 and level 50 is 1000 + 9 * 50 = 1450. Past 50 the
    // points are not touched, so 51 and 60 keep the 777 set below, although the level itself is
    // still recorded.
    const Case cases[] = {{2, 10},   {10, 90},  {11, 100},  {20, 280},  {21, 300}, {30, 570},
                          {31, 600}, {40, 960}, {41, 1000}, {50, 1450}, {51, 777}, {60, 777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        Screen s;
        // One below the level just reached, so that the call counts it as new. With an equal or
        // higher playerLevel nothing would be recorded or sent.
        s.player->playerLevel = c.reached - 1;
        s.player->playerYıldız = 3;
        // 777 is not a result of the level table, so finding it afterwards proves that the points
        // were left alone and not computed to the same number.
        s.player->levelPuanı = 777;
        s.player->currentLevel = c.reached;
        s.player->düelloPuanı = 5;
        s.call(s.player, &RegisterPlayer::levelGönder);
        EXPECT_EQ(s.player->playerLevel, c.reached);
        EXPECT_EQ(s.player->levelPuanı, c.points);
        EXPECT_EQ(s.player->playerYıldız, 3) << "the star rank is not recomputed here";
        // The level event must come first, and the total after it must already include the new
        // level points. Level 11 sends 100 and then 105, and level 51 sends 777 and then 782, the
        // 5 being the duel points.
        EXPECT_EQ(intEvents(s), (std::vector<IntEvent>{{"levelLed", {{"lvl", c.reached}, {"levelPuan", c.points}}},
                                                       {"bp", {{"p", c.points + 5}}}}));
    }
}

TEST(Profile, ALevelAlreadyReachedSendsNothing) {
    // 7 equals the recorded level and 3 is below it. Playing an old level again must neither lower
    // the record nor submit anything.
    for (int current : {7, 3}) {
        Screen s;
        s.player->playerLevel = 7;
        s.player->levelPuanı = 60;
        s.player->currentLevel = current;
        s.call(s.player, &RegisterPlayer::levelGönder);
        EXPECT_EQ(s.player->playerLevel, 7);
        EXPECT_EQ(s.player->levelPuanı, 60);
        EXPECT_TRUE(s.events().empty()) << current;
    }
}

// ---- lives ----------------------------------------------------------------------------------------

TEST(Profile, LivesAreWrittenIntoEveryLivesLabel) {
    Screen s;
    // Two digits, and one call has to fill all the labels in hakPaneller, since each panel that
    // shows lives has its own.
    s.player->hak = 12;
    s.call(s.player, &RegisterPlayer::haklar);
    for (auto& l : s.player->hakPaneller) EXPECT_EQ(Screen::text(l), "12");
}

TEST(Profile, SpendingALifeLowersItAndReportsMinusOneButNeverGoesBelowZero) {
    struct Case {
        int before, after;
        std::vector<int> sent;
    };
    // The last life can still be spent, 1 to 0 with a report. At 0 nothing is reported, and a
    // negative count such as -3 is set to 0, also without a report, so the backend is not told of
    // a life that was not there.
    const Case cases[] = {{5, 4, {-1}}, {1, 0, {-1}}, {0, 0, {}}, {-3, 0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Screen s;
        s.player->hak = c.before;
        s.call(s.player, &RegisterPlayer::hakGötür);
        EXPECT_EQ(s.player->hak, c.after);
        EXPECT_EQ(addPreValues(s), c.sent);
        // ekk holds the amount that the lives report carries, so it is -1 only when a report went
        // out. The rows that send nothing make no claim about ekk or the label.
        if (!c.sent.empty()) {
            EXPECT_EQ(s.player->ekk, -1);
            EXPECT_EQ(Screen::text(s.player->hakPaneller[0]), std::to_string(c.after));
        }
    }
}

TEST(Profile, NoLivesShowsTheNoLivesPanel) {
    Screen s;
    s.call(s.player, &RegisterPlayer::hakYok);
    EXPECT_TRUE(Screen::shown(s.player->hakYokPanel));
}

TEST(Profile, AskingForLivesWithTenOrMoreShowsTheFullPanelOtherwiseAVideo) {
    // The limit lies between 9 and 10: 9 lives still start a video, while 10 open the full panel
    // instead. The checks below require exactly one of the two outcomes.
    const std::pair<int, bool> cases[] = {{0, true}, {9, true}, {10, false}, {25, false}};
    for (auto [lives, video] : cases) {
        SCOPED_TRACE(lives);
        Screen s;
        s.drive.frames(1);  // the video requested at screen start is filled
        s.player->hak = lives;
        s.call(s.player, &RegisterPlayer::hakEkle);
        EXPECT_EQ(Screen::shown(s.player->hakFazlaPanel), !video);
        EXPECT_EQ(s.adverts->shown().size(), video ? 1u : 0u);
        if (video) {
            // The advert fake records the kind of advert together with its unit, so an
            // interstitial shown by mistake would fail here even though the count is right.
            EXPECT_EQ(s.adverts->shown()[0], std::string("rewarded:") + advert_settings::kRewardedUnit);
        }
    }
}

TEST(Profile, AWatchedVideoTopsUpTheLivesThenAddsFiveReportingEachChange) {
    struct Case {
        int before, after;
        std::vector<int> sent;
    };
    // The reward comes in two steps. The first adds up to 5 but does not go past 10, and is left
    // out from 10 lives on; the second adds 5 more. So 6 becomes 10 and then 15, reported as 4 and
    // 5, while 3 becomes 8 and then 13, and 14 goes straight to 19.
    const Case cases[] = {{0, 10, {5, 5}}, {3, 13, {5, 5}}, {5, 15, {5, 5}}, {6, 15, {4, 5}},
                          {9, 15, {1, 5}}, {10, 15, {5}},   {14, 19, {5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Screen s;
        s.drive.frames(1);
        s.player->hak = c.before;
        // Any start value other than 0 will do: it makes the reset to 0 after the reward visible.
        s.player->reklamSayaç = 4;
        s.call(s.player, &RegisterPlayer::ReklamiGoster2);
        s.drive.frames(1);  // the advert client reports the reward on the main thread
        EXPECT_EQ(s.player->hak, c.after);
        EXPECT_EQ(addPreValues(s), c.sent);
        EXPECT_EQ(Screen::text(s.player->hakPaneller[1]), std::to_string(c.after));
        EXPECT_EQ(s.player->reklamSayaç, 0);
    }
}

TEST(Profile, WithoutALoadedVideoNothingIsShownAndNoLivesAreAdded) {
    support::ScreenOptions o;
    // Advert requests stay unfilled on this screen. The frames before and after the call leave
    // time for a load or a reward, so the empty result is not just a matter of checking too early.
    o.advertFill = false;
    Screen s(o);
    s.drive.frames(2);
    s.player->hak = 2;
    s.call(s.player, &RegisterPlayer::hakEkle);
    s.drive.frames(2);
    EXPECT_TRUE(s.adverts->shown().empty());
    EXPECT_EQ(s.player->hak, 2);
    EXPECT_TRUE(addPreValues(s).empty());
}

TEST(Profile, TheNextVideoIsLoadedAfterEveryClose) {
    Screen s;
    s.drive.frames(1);
    s.player->hak = 0;
    s.call(s.player, &RegisterPlayer::hakEkle);
    s.drive.frames(2);  // reward and close, then the next load is filled
    // An ASSERT, because the second half depends on it: only from 10 lives does one more reward of
    // 5 give 15.
    ASSERT_EQ(s.player->hak, 10);
    // This works only if another video was loaded after the first one closed. Otherwise nothing
    // would be shown, and both the count of 2 and the 15 lives would fail.
    s.call(s.player, &RegisterPlayer::ReklamiGoster2);
    s.drive.frames(1);
    EXPECT_EQ(s.adverts->shown().size(), 2u);
    EXPECT_EQ(s.player->hak, 15);  // 0 -> 10, then 10 -> 15
}

TEST(Profile, APlayerComponentThatIsGoneNoLongerTakesTheVideoReward) {
    Screen s;
    s.drive.frames(1);
    auto gone = s.player->gameObject().ref();
    // The object is destroyed at once, not at the end of a frame. From here on the test uses the
    // new component, since s.player belongs to the destroyed object.
    s.rt.destroyImmediate(gone);
    // The next screen's player component: it alone is rewarded.
    auto& pc = s.rt.createObject("GameController2");
    auto& next = pc.addComponent<RegisterPlayer>();
    next.hak = 0;
    // These frames come before the request so that the new component has started and a video can
    // be loaded for it.
    s.drive.frames(2);
    s.call(&next, &RegisterPlayer::ReklamiGoster2);
    s.drive.frames(1);
    EXPECT_EQ(next.hak, 10);
    // One reward for a player with 0 lives gives exactly two reports, 5 and 5. If the destroyed
    // component still received the reward as well, further values would appear here.
    EXPECT_EQ(addPreValues(s), (std::vector<int>{5, 5}));
}

TEST(Profile, TheLivesReportCarriesEkkAndLogsItsSuccess) {
    Screen s;
    // 7 is not an amount that a reward or a spent life produces, so the event shows that the
    // report sends ekk as it stands.
    s.player->ekk = 7;
    s.call(s.player, &RegisterPlayer::reklamsızOyna);
    EXPECT_EQ(intEvents(s), (std::vector<IntEvent>{{"addPre", {{"pre", 7}}}}));
    s.drive.frames(1);
    EXPECT_TRUE(s.logs->contains("Score Posted Successfully..."));
}

// ---- stars ----------------------------------------------------------------------------------------

TEST(Profile, StarGrantsSendTheirAmountAndLogTheReply) {
    struct Case {
        // A pointer to the method lets one loop run both grants through the same checks.
        void (RegisterPlayer::*op)();
        int stars;
        bool error;
        const char* logged;
    };
    const Case cases[] = {
        {&RegisterPlayer::binyıldızAl, 1000, false, "Score Posted Successfully..."},
        {&RegisterPlayer::onbinyıldızAl, 10000, true, "Error..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        support::ScreenOptions o;
        o.answerBackend = false;
        Screen s(o);
        s.call(s.player, c.op);
        // Checked before the reply: the amount and the event are the same whether the backend
        // later accepts the grant or fails it.
        EXPECT_EQ(s.player->ekk, c.stars);
        EXPECT_EQ(intEvents(s), (std::vector<IntEvent>{{"addS1", {{"s1", c.stars}}}}));
        const auto* r = s.backendFake->lastEvent("addS1");
        ASSERT_NE(r, nullptr);
        if (c.error)
            s.backendFake->fail(r->id);
        else
            s.backendFake->answer(r->id, backend::LogEventResponse{});
        s.drive.frames(1);
        EXPECT_TRUE(s.logs->contains(c.logged));
    }
}

// ---- music and volumes ----------------------------------------------------------------------------

TEST(Profile, TheVolumesAreOnTheSlidersWhenTheScreenStarts) {
    Screen s;
    // No frame is run first, so the sliders must already hold the stored volumes once the screen
    // is built.
    EXPECT_FLOAT_EQ(s.player->sliderSes->value(), s.player->ses);
    EXPECT_FLOAT_EQ(s.player->sliderSes2->value(), s.player->ses);
    EXPECT_FLOAT_EQ(s.player->sliderMus->value(), s.player->mus);
    EXPECT_FLOAT_EQ(s.player->sliderMus2->value(), s.player->mus);
    EXPECT_NE(s.player->sliderMus->value(), s.player->sliderSes->value())
        << "the two volumes start apart, so a mixed-up slider shows";
}

// Both pairs of volume sliders within reach: the settings and the board's sound panel open, as a
// player opens them.
void openVolumes(Screen& s) {
    s.press(s.panels.menu.openSettings);
    s.press(s.panels.board.soundButton);
}

TEST(Profile, MovingAVolumeSliderSetsTheMixerAndTheOtherSliderOfThatVolume) {
    struct Case {
        const char* slider;
        float value;
        const char* parameter;
    };
    const Case cases[] = {{"sliderSes", 0.25f, "vSes"},
                          {"sliderSes2", 0.5f, "vSes"},
                          {"sliderMus", 0.1f, "vMus"},
                          {"sliderMus2", 0.0f, "vMus"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        Screen s;  // its sliders go through its volume component, as on the main screen
        openVolumes(s);
        const float ses = s.player->ses, mus = s.player->mus;
        // The mixer parameter tells which pair of sliders is under test: vSes goes with sliderSes
        // and sliderSes2, vMus with the other two.
        const bool effects = std::string(c.parameter) == "vSes";
        // The slider is found by its object name and dragged, so the change travels through the
        // listeners of the screen and not through a direct call.
        s.rt.findAnywhere(c.slider)->getComponent<engine::Slider>()->drag(c.value);
        // getFloat returns an optional, so a parameter that was not set fails the comparison and
        // does not pass for 0. That matters for the row that drags to 0.0f.
        EXPECT_EQ(s.rt.audioMixer().getFloat(c.parameter), c.value);
        EXPECT_FLOAT_EQ(effects ? s.player->ses : s.player->mus, c.value);
        EXPECT_FLOAT_EQ(effects ? s.player->mus : s.player->ses, effects ? mus : ses) << "the other volume stays";
        EXPECT_FLOAT_EQ((effects ? s.player->sliderSes : s.player->sliderMus)->value(), c.value);
        EXPECT_FLOAT_EQ((effects ? s.player->sliderSes2 : s.player->sliderMus2)->value(), c.value);
        EXPECT_FLOAT_EQ((effects ? s.player->sliderMus : s.player->sliderSes)->value(), effects ? mus : ses);
    }
}

TEST(Profile, ASliderChangeBeforeTheVolumeComponentStartedStillReachesTheMixer) {
    Screen s;
    auto& o = s.rt.createObject("audioManager");
    auto& am = o.addComponent<audioManager>();  // no frame yet: its start has not run
    openVolumes(s);
    // With the screen's own listeners gone, the mixer value can only come from am.
    s.player->sliderSes->onValueChanged.removeAllListeners();  // it alone listens
    s.player->sliderSes->onValueChanged.addListener(&am, [&am](float v) { am.sesler(v); });
    s.player->sliderSes->drag(0.3f);
    EXPECT_EQ(s.rt.audioMixer().getFloat("vSes"), 0.3f);
    EXPECT_FLOAT_EQ(s.player->ses, 0.3f);
}

TEST(Profile, AVolumeSetOnOneScreenIsOnTheSlidersOfTheNext) {
    support::TempDir folder;
    support::ScreenOptions o;
    // Both screens use this folder, which is the only link between them.
    o.dataFolder = folder.path();
    {
        // The inner block ends the first screen before the next one is built, so the second can
        // only know what was stored in the folder.
        Screen s(o);
        openVolumes(s);
        s.player->sliderMus2->drag(0.35f);
        s.player->sliderSes->drag(0.6f);
    }
    Screen next(o);
    EXPECT_FLOAT_EQ(next.player->mus, 0.35f);
    EXPECT_FLOAT_EQ(next.player->ses, 0.6f);
    // The sliders read here are the partners of those dragged above, so each stored volume must
    // reach both sliders of its pair.
    EXPECT_FLOAT_EQ(next.player->sliderMus->value(), 0.35f);
    EXPECT_FLOAT_EQ(next.player->sliderSes2->value(), 0.6f);
}

// A slider already at a stored volume reports no change, and the mixer without a value plays at
// full gain: the screen start puts the stored volumes on the mixer itself.
TEST(Profile, AVolumeTurnedDownToZeroStaysSilentAfterARestart) {
    support::TempDir folder;
    support::ScreenOptions o;
    o.dataFolder = folder.path();
    {
        Screen s(o);
        openVolumes(s);
        s.player->sliderSes->drag(0.0f);
        s.player->sliderMus2->drag(0.0f);
        // Makes sure the first screen really reached zero; without that, the checks after the
        // restart would prove nothing.
        ASSERT_EQ(s.rt.audioMixer().getFloat("vSes"), 0.0f);
    }
    Screen next(o);
    EXPECT_FLOAT_EQ(next.player->ses, 0.0f);
    // Compared with an optional that holds 0, because an empty one would mean that no volume was
    // put on the mixer.
    EXPECT_EQ(next.rt.audioMixer().getFloat("vSes"), std::optional<float>(0.0f));
    EXPECT_EQ(next.rt.audioMixer().getFloat("vMus"), std::optional<float>(0.0f));
}

TEST(Profile, TheSecondMusicReplacesTheFirstAndStopsOnRequest) {
    Screen s;
    // The first music has to be playing beforehand, or the check that it stopped would hold
    // without music2start doing anything.
    s.player->music1->play();
    s.call(s.player, &RegisterPlayer::music2start);
    EXPECT_FALSE(s.player->music1->isPlaying());
    EXPECT_TRUE(s.player->music2->isPlaying());
    s.call(s.player, &RegisterPlayer::music2stop);
    EXPECT_FALSE(s.player->music2->isPlaying());
}

// ---- display components ---------------------------------------------------------------------------

TEST(Profile, TheProfilePanelShowsEveryFigureAndOnlyTheStarImageOfTheRank) {
    // Ranks 1, 3 and 5 light exactly one image, at index rank - 1. Ranks 0 and 6 match no index
    // and must leave all five hidden.
    for (int rank : {0, 1, 3, 5, 6}) {
        SCOPED_TRACE(rank);
        Screen s;
        s.player->userNameKayıt = "deniz";
        s.player->bp = 2345;
        s.player->levelPuanı = 1000;
        s.player->düelloPuanı = 45;
        s.player->beşSoruPuan = 950;
        s.player->üçyüzSnPuan = 350;
        s.player->playerYıldız = rank;
        // Carries the component out of the block below. The checks have to wait until that block
        // has ended, since the component wakes and fills its labels only then.
        profilManager* made = nullptr;
        {
            engine::Runtime::BuildScope build(s.rt);  // the fields are set before it wakes
            auto& o = s.rt.createObject("profil");
            auto& p = o.addComponent<profilManager>();
            p.username = s.rt.createObject("username", &o).addComponent<engine::Text>();
            p.bp = s.rt.createObject("bp", &o).addComponent<engine::Text>();
            p.lp = s.rt.createObject("lp", &o).addComponent<engine::Text>();
            p.dp = s.rt.createObject("dp", &o).addComponent<engine::Text>();
            p.beşp = s.rt.createObject("beşp", &o).addComponent<engine::Text>();
            p.üçp = s.rt.createObject("üçp", &o).addComponent<engine::Text>();
            for (int i = 0; i < 5; ++i)
                p.yıldızlar.push_back(s.rt.createObject("yıldızlar[" + std::to_string(i) + "]", &o).ref());
            made = &p;
        }
        profilManager& pm = *made;
        EXPECT_EQ(Screen::text(pm.username), "deniz");
        EXPECT_EQ(Screen::text(pm.bp), "2345");
        EXPECT_EQ(Screen::text(pm.lp), "1000");
        EXPECT_EQ(Screen::text(pm.dp), "45");
        EXPECT_EQ(Screen::text(pm.beşp), "950");
        EXPECT_EQ(Screen::text(pm.üçp), "350");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Screen::shown(pm.yıldızlar[i]), i == rank - 1) << i;
    }
}

TEST(Profile, TheChosenTitleIconIsShownAndNeverHidden) {
    Screen s;
    auto& o = s.rt.createObject("titles");
    auto& gm = o.addComponent<girişYapManager>();
    for (int i = 0; i < 5; ++i) {
        auto& icon = s.rt.createObject("gos[" + std::to_string(i) + "]", &o);
        // Hidden to begin with, so that an icon seen later was turned on by the component.
        icon.setActive(false);
        gm.gos.push_back(icon.ref());
    }
    // Lists the visible icons counted from 1, as title counts them, so that title 2 compares with
    // 2 although it is index 1.
    auto shownIcons = [&] {
        std::vector<int> out;
        for (int i = 0; i < 5; ++i)
            if (Screen::shown(gm.gos[i])) out.push_back(i + 1);
        return out;
    };
    s.player->title = 0;
    s.drive.frames(2);
    EXPECT_TRUE(shownIcons().empty());
    // 0 and 6 lie just outside the five icons and must neither show one nor read past the end of
    // the list.
    s.player->title = 6;
    s.drive.frames(1);
    EXPECT_TRUE(shownIcons().empty());
    s.player->title = 2;
    s.drive.frames(1);
    EXPECT_EQ(shownIcons(), (std::vector<int>{2}));
    // Changing the title from 2 to 4 adds an icon and leaves the earlier one on, so the expected
    // list grows.
    s.player->title = 4;
    s.drive.frames(1);
    EXPECT_EQ(shownIcons(), (std::vector<int>{2, 4}));
}

TEST(Profile, ScreenStartSetsUpTheAdvertClientAndFindsTheRoundController) {
    Screen s;
    EXPECT_EQ(s.adverts->applicationId(), advert_settings::kApplicationId);
    EXPECT_EQ(s.player->gameController.get(), s.soal);
    // Checked first because the next line goes through the reference.
    ASSERT_TRUE(s.player->reklamObjesi);
    EXPECT_EQ(s.player->reklamObjesi->adUnitId(), advert_settings::kInterstitialUnit);
}

}  // namespace
