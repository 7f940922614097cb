// The panels around the adverts: the rating prompt and its counter, the answer round's start
// offer (doubled stars, the joker, do not show again), the second chance for an advert and its
// day request, the start-panel button that needs a life, and the player component's small advert
// operations.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/ads/AdvertSettings.hpp"
#include "game/ads/BesHakGotur.hpp"
#include "game/ads/PuanlaRekManager.hpp"
#include "game/ads/ikinciSansAl.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/HouseAdvertPanel.hpp"
#include "tests/support/AnswerScreenFixture.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::AnswerScreen;
using support::intAttribute;
using support::Screen;

// ---- the rating prompt ------------------------------------------------------------------------------

TEST(RatingPrompt, TheCounterOpensThePromptAsTheCountingOperationsSayAndIsSaved) {
    using Op = void (PuanlaRekManager::*)();
    // Each row puts `before` in the counter, calls `op` once, then expects the counter at `after`
    // and the prompt open or not. The operation is a member pointer, so one loop body covers all
    // four of them.
    struct Case {
        const char* name;
        int before;
        Op op;
        int after;
        bool prompt;
    };
    // A finished game adds 1 and a congratulation adds 3; a prompt puts the counter back to 0. So
    // 4 + 1 = 5 prompts and ends at 0, while 3 + 1 = 4 only counts. 99 is the edge: one more game
    // still prompts at 100, but 99 + 3 = 102 is already past it and stays quiet. Rating adds 100
    // to what is there, 4 to 104. In the last row a plain + 1 would overflow the int.
    const Case cases[] = {
        {"a finished game reaching 5", 4, &PuanlaRekManager::oyunSonuPuanla, 0, true},
        {"a finished game at 4", 3, &PuanlaRekManager::oyunSonuPuanla, 4, false},
        {"a finished game reaching 100", 99, &PuanlaRekManager::oyunSonuPuanla, 0, true},
        {"a congratulation from 0", 0, &PuanlaRekManager::tebrikPanelPuanla, 0, true},
        {"a congratulation from 99", 99, &PuanlaRekManager::tebrikPanelPuanla, 102, false},
        {"a congratulation once rated", 100, &PuanlaRekManager::tebrikPanelPuanla, 103, false},
        {"a finished game once rated", 100, &PuanlaRekManager::oyunSonuPuanla, 101, false},
        {"later", 0, &PuanlaRekManager::dahaSonra, 1, false},
        {"rate now", 4, &PuanlaRekManager::şimdiPuanla, 104, false},
        {"a stored counter at the top stays there", INT_MAX, &PuanlaRekManager::oyunSonuPuanla, INT_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A screen of its own for each row, so a prompt opened by one row can't still be visible
        // in the next.
        Screen s;
        PuanlaRekManager* rating = s.panels.rating.manager.get();
        s.player->PuanlaReklamSayaç = c.before;
        s.call(rating, c.op);
        EXPECT_EQ(s.player->PuanlaReklamSayaç, c.after);
        EXPECT_EQ(s.visible("puanla"), c.prompt);
        // -7 is no row's result, so the value expected below can only come from what LoadReklam
        // reads back, not from memory left over by the operation.
        s.player->PuanlaReklamSayaç = -7;
        s.call(s.player, &RegisterPlayer::LoadReklam);
        EXPECT_EQ(s.player->PuanlaReklamSayaç, c.after) << "in the adverts file";
    }
}

TEST(RatingPrompt, LaterBringsItBackRateNowThanksWithoutAStoreAndNeverAgain) {
    Screen s;  // no store link on this screen's settings
    PuanlaRekManager* rating = s.panels.rating.manager.get();
    s.call(rating, &PuanlaRekManager::tebrikPanelPuanla);
    ASSERT_TRUE(s.visible("puanla"));
    s.press("puanla/card/later");
    EXPECT_FALSE(s.visible("puanla"));
    s.call(rating, &PuanlaRekManager::tebrikPanelPuanla);  // 1 + 3
    ASSERT_TRUE(s.visible("puanla"));
    s.press("puanla/card/rateNow");
    EXPECT_FALSE(s.visible("puanla"));
    EXPECT_TRUE(s.visible("teşekkürPanel"));
    // The runtime hands out its link opener by its general type. The pointer form of the cast
    // gives null on another type, which the assertion catches before opened() is called.
    auto* links = dynamic_cast<engine::RecordingLinkOpener*>(&s.rt.linkOpener());
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->opened().empty());
    s.press("teşekkürPanel/card/ok");
    EXPECT_FALSE(s.visible("teşekkürPanel"));
    // Six rounds of 1 + 3 add 24 to a counter that rating has lifted by 100. On the way a finished
    // game passes 105, which below 100 would have been a prompt, so this also covers the multiples
    // of five above the limit.
    for (int i = 0; i < 6; ++i) {
        s.call(rating, &PuanlaRekManager::oyunSonuPuanla);
        s.call(rating, &PuanlaRekManager::tebrikPanelPuanla);
    }
    EXPECT_FALSE(s.visible("puanla"));
}

TEST(RatingPrompt, EveryFifthFinishedGameOnTheMainScreenOpensIt) {
    Screen s;
    // Two of the three panels come twice: a panel has to count each time it opens, not just the
    // first time.
    const engine::ObjectRef ends[] = {s.panels.levelResults.done, s.panels.fiveSeries.end, s.panels.timedSeries.end,
                                      s.panels.levelResults.done, s.panels.timedSeries.end};
    for (const auto& end : ends) {
        // Checked before each panel opens, so it holds after none, one, two, three and four
        // finished games; the fifth is checked after the loop.
        EXPECT_FALSE(s.visible("puanla"));
        end->setActive(true);
        s.drive.frames(2);
        // Closed again before the next one, so that every pass is a fresh opening. The frames
        // around it let the screen notice the change.
        end->setActive(false);
        s.drive.frames(1);
    }
    EXPECT_TRUE(s.visible("puanla"));
    EXPECT_EQ(s.player->PuanlaReklamSayaç, 0);
}

TEST(RatingPrompt, TheAnswerRoundsRateButtonsOpenTheStorePage) {
    AnswerScreen s;  // its settings name a store page
    s.rt.findObjectOfType<PuanlaRekManager>(true)->tebrikPanelPuanla();
    ASSERT_TRUE(s.visible("puanla"));
    s.press("puanla/card/rateNow");
    auto* links = dynamic_cast<engine::RecordingLinkOpener*>(&s.rt.linkOpener());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->opened(), (std::vector<std::string>{"https://tebrun.example/rate"}));
    EXPECT_FALSE(s.visible("teşekkürPanel"));
    // A lower bound, not an exact number: rating adds to whatever the counter held, as 4 became
    // 104 in the table test.
    EXPECT_GE(s.player().PuanlaReklamSayaç, PuanlaRekManager::kRated);
}

// ---- the answer round's start offer -----------------------------------------------------------------

TEST(StartOffer, ComesOverTheLadderUntilThePlayerTicksDoNotShowAgain) {
    AnswerScreen s;
    EXPECT_TRUE(s.visible("giriş2xpanel"));
    EXPECT_TRUE(s.visible("tebrikPanel"));
    EXPECT_FALSE(s.visible("giriş2xpanel/card/bidaha/tik"));

    // Ticked twice: back where it was, saved each time.
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        s.press("giriş2xpanel/card/bidaha");
        EXPECT_EQ(s.player().bidahaGösterme, ticked);
        EXPECT_EQ(s.visible("giriş2xpanel/card/bidaha/tik"), ticked);
        // The flag in memory is set to the opposite first. Without this the check below would pass
        // even if the press had saved nothing, because LoadReklam would have nothing to correct.
        s.player().bidahaGösterme = !ticked;
        s.player().LoadReklam();
        EXPECT_EQ(s.player().bidahaGösterme, ticked) << "saved";
    }

    // Ticked and closed: the next series opens on the ladder without it.
    s.press("giriş2xpanel/card/bidaha");
    s.press("giriş2xpanel/card/close");
    EXPECT_EQ(s.obj("giriş2xpanel")->lastClip(), "Kapan1");
    EXPECT_TRUE(s.visible("giriş2xpanel")) << "its closing clip first";
    // Closing only starts the clip; the panel goes inactive when that has played, and 0.55 s is
    // long enough for it. Checking right after the press would still find the offer open.
    s.drive.advance(0.55);
    EXPECT_FALSE(s.visible("giriş2xpanel"));
    // Opens the series anew. The player's tick has to outlast this, since it is what keeps the
    // offer away.
    s.load();
    EXPECT_FALSE(s.visible("giriş2xpanel"));
    EXPECT_TRUE(s.visible("tebrikPanel"));

    // The pause panel's switch turns it on again (its own tick follows; the offer's is not touched).
    s.press("tebrikPanel/pause");
    s.drive.frames(1);
    // This tick reads the other way round from the flag: it is on when the offer will be shown.
    // With bidahaGösterme true it is off, and after the press below the flag is false and the tick
    // on.
    EXPECT_FALSE(s.visible("pausePanel/card/GirişReklam/tik"));
    s.press("GirişReklam");
    s.drive.frames(1);
    EXPECT_FALSE(s.player().bidahaGösterme);
    EXPECT_TRUE(s.visible("pausePanel/card/GirişReklam/tik"));
    s.load();
    EXPECT_TRUE(s.visible("giriş2xpanel"));
}

TEST(StartOffer, ItsAdvertDoublesTheStarsOfTheSeries) {
    // The closed offer is the baseline: the same single correct answer is worth 1 star there and 2
    // after the advert.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed");
        AnswerScreen s;
        s.drive.frames(1);  // the video asked for as the screen opened is in
        if (watched) {
            s.press("giriş2xpanel/card/watch");
            s.watchAdvert();
        } else {
            s.press("giriş2xpanel/card/close");
        }
        s.drive.advance(0.55);
        EXPECT_FALSE(s.visible("giriş2xpanel"));
        EXPECT_EQ(s.visible("doubledStars"), watched);
        s.answer("JawabanBenar");
        s.press("tebrikPanel/play");  // the step passed: its stars
        const auto stars = s.events("addSY");
        // One event carrying the doubled amount, not the plain one sent twice.
        ASSERT_EQ(stars.size(), 1u);
        EXPECT_EQ(intAttribute(stars[0], "sy"), watched ? 2 : 1);
    }
}

TEST(StartOffer, AnAdvertThatCannotBeShownLeavesTheOfferWithItsReason) {
    AnswerScreen s;
    s.drive.frames(1);
    s.adverts->setFill(false);
    s.press("giriş2xpanel/card/watch");  // the video loaded as the screen opened
    s.drive.advance(screens::HouseAdvertStage::kSkipAfter + 0.05);
    s.press("houseAdvert/skip");
    s.drive.frames(2);
    EXPECT_TRUE(s.visible("giriş2xpanel"));
    EXPECT_EQ(s.text("giriş2xpanel/card/status"), std::string(test::shipped("tr", "advert.skipped")));
    s.press("giriş2xpanel/card/watch");  // the next load found nothing
    EXPECT_FALSE(s.visible("houseAdvert"));
    EXPECT_EQ(s.text("giriş2xpanel/card/status"), std::string(test::shipped("tr", "advert.notReady")));
    EXPECT_FALSE(s.visible("doubledStars"));
}

TEST(StartOffer, TheJokerOpensTheQuestionWithTheJokerPanelWhichTakesTwoWrongChoices) {
    AnswerScreen s;
    s.press("giriş2xpanel/card/joker");
    EXPECT_FALSE(s.visible("tebrikPanel"));
    EXPECT_TRUE(s.visible("yarışmaPanel"));
    EXPECT_EQ(s.obj("yarışmaPanel")->lastClip(), "Sağİç");
    EXPECT_FALSE(s.visible("jokerPanel"));
    // The question opens at once, but the joker panel waits for the offer's closing time, so it is
    // checked on both sides of this step.
    s.drive.advance(0.55);
    EXPECT_FALSE(s.visible("giriş2xpanel"));
    ASSERT_TRUE(s.visible("jokerPanel"));
    s.press("jokerPanel");  // no choices yet: kept for the question
    EXPECT_TRUE(s.visible("jokerPanel"));
    // Time for the choices to appear. Only now does the joker have wrong ones to remove, and the
    // same press that did nothing before uses it up.
    s.drive.advance(1.2);
    ASSERT_TRUE(s.visible("JawabanSalah1"));
    s.press("jokerPanel");
    EXPECT_FALSE(s.visible("JawabanSalah1"));
    EXPECT_FALSE(s.visible("JawabanSalah2"));
    EXPECT_TRUE(s.visible("JawabanBenar"));
    EXPECT_FALSE(s.visible("jokerPanel")) << "once";
}

// ---- the second chance for an advert ------------------------------------------------------------------

TEST(SecondChance, WithoutAnAdvertTheOfferStaysAndSaysWhy) {
    AnswerScreen s;
    s.drive.frames(1);
    s.adverts->setFill(false);
    s.press("giriş2xpanel/card/watch");  // the one video loaded goes here; the next load fails
    s.watchAdvert();
    s.answer("JawabanSalah1");
    ASSERT_TRUE(s.visible("ikinciŞansPanel"));
    s.press("ikinciŞansPanel/card/use");
    s.drive.advance(1);
    EXPECT_TRUE(s.visible("ikinciŞansPanel"));
    EXPECT_FALSE(s.visible("ikinciŞansPanel1"));
    EXPECT_EQ(s.text("ikinciŞansPanel/card/status"), std::string(test::shipped("tr", "advert.notReady")));
    EXPECT_TRUE(s.events("dene2").empty()) << "asked only with the advert";
    s.press("ikinciŞansPanel/card/finish");
    EXPECT_TRUE(s.visible("oyunBittiPanel"));
}

TEST(SecondChance, TheDayRequestKeepsTheDayOrShowsTheWarning) {
    Screen s(support::onBoard());
    // The component gets a warning object made here and hidden beforehand, so it can only become
    // visible through the component itself.
    auto& warning = s.rt.createObject("uyarıPanel3");
    warning.setActive(false);
    auto& take = s.rt.createObject("take").addComponent<ikinciŞansAl>();
    take.uyarıPanel3 = warning.ref();
    // Clicks, checks that the newest event request is `dene2` and returns its id. Used as an
    // argument below, it runs before the answer is given, so each answer or failure goes to the
    // request just sent.
    auto click = [&] {
        s.call(&take, &ikinciŞansAl::Click);
        const auto* r = s.backendFake->last(backend::RequestKind::kLogEvent);
        EXPECT_EQ(r->eventKey(), "dene2");
        return r->id;
    };
    s.backendFake->answer(click(), backend::LogEventResponse{{}, backend::Data{{"g", Screen::kDay + 1}}});
    s.drive.frames(1);
    EXPECT_EQ(take.günlükÖdül, Screen::kDay + 1);
    EXPECT_TRUE(s.logs->contains("Received Player Data From Backend..."));
    EXPECT_FALSE(Screen::shown(warning.ref()));
    // The first request went out before any answer had come, so it carries day 0; the day received
    // later doesn't alter it.
    EXPECT_EQ(intAttribute(s.events("dene2")[0], "g"), 0);

    s.backendFake->answer(click(), backend::LogEventResponse{});  // no day in it: kept
    s.drive.frames(1);
    EXPECT_EQ(take.günlükÖdül, Screen::kDay + 1);
    // A failure differs from an empty answer only in the warning: both leave the stored day at
    // kDay + 1.
    s.backendFake->fail(click(), "disconnected");
    s.drive.frames(1);
    EXPECT_TRUE(Screen::shown(warning.ref()));
    EXPECT_EQ(take.günlükÖdül, Screen::kDay + 1);
}

// ---- a start panel that needs a life ------------------------------------------------------------------

TEST(BeşHakGötür, OpensItsPanelOnlyWithALife) {
    // Exactly one of the two panels opens: with 0 lives the one saying there are none, with 1 the
    // start panel.
    for (int lives : {0, 1}) {
        SCOPED_TRACE(lives);
        Screen s;
        auto& start = s.rt.createObject("başlaPanel");
        start.setActive(false);
        auto& button = s.rt.createObject("button").addComponent<BeşHakGötür>();
        button.başlaPanel = start.ref();
        s.player->hak = lives;
        s.call(&button, &BeşHakGötür::click);
        EXPECT_EQ(Screen::shown(start.ref()), lives > 0);
        EXPECT_EQ(s.visible("hakYokPanel"), lives == 0);
    }
}

// ---- the player component's small advert operations -------------------------------------------------

TEST(PlayerAdverts, TheCounterFoldsBySixAboveFive) {
    // Above 5 the counter loses 6, once. 6 gives 0 and 11 gives 5, but 12 gives 6, where a
    // remainder by 6 would give 0.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {6, 0}, {7, 1}, {11, 5}, {12, 6}};
    for (auto [before, after] : cases) {
        Screen s;
        s.player->reklamSayaç = before;
        s.call(s.player, &RegisterPlayer::Reklam);
        EXPECT_EQ(s.player->reklamSayaç, after) << before;
    }
}

TEST(PlayerAdverts, StarsForAnAdvertAndTheDailyVideoStamp) {
    Screen s;
    s.player->tarih = Screen::kDay;
    s.call(s.player, &RegisterPlayer::reklamYıldızEkle);
    // A day unlike kDay, so the event line below shows which field went where: `gy` carries the
    // new stamp, taken from tarih, and `go` this 7.
    s.player->sonGünlükÖdülGün = 7;
    s.call(s.player, &RegisterPlayer::günVidAlındı);
    EXPECT_EQ(s.player->sonGünlükÖdülRek, Screen::kDay);
    EXPECT_EQ(s.eventLines(), (std::vector<std::string>{
                                  "addRY ry=int:100",
                                  "setDT gy=long:" + std::to_string(Screen::kDay) + " go=long:7 sy=long:0 gb=long:0",
                              }));
    s.drive.frames(1);
    EXPECT_TRUE(s.logs->contains("Score Posted Successfully..."));
}

TEST(PlayerAdverts, TheInterstitialIsShownAsSoonAsItIsLoadedWithoutATimeLimit) {
    Screen s;
    s.adverts->setFill(false);
    s.call(s.player, &RegisterPlayer::YeniReklamAl);  // a fresh one that will not load
    s.call(s.player, &RegisterPlayer::ReklamiGostert);
    // Far longer than the 2.5 s after which the interstitial service gives up its wait.
    s.drive.advance(30);
    EXPECT_TRUE(s.adverts->shown().empty());
    s.adverts->setFill(true);
    // Only a new request, no second ReklamiGostert: the show asked for before the 30 s is still
    // pending and takes this advert.
    s.call(s.player, &RegisterPlayer::YeniReklamAl);
    s.drive.frames(2);
    EXPECT_EQ(s.adverts->shown(),
              (std::vector<std::string>{std::string("interstitial:") + advert_settings::kInterstitialUnit}));
}

}  // namespace
