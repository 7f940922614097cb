// The answer-choice round on its own screen: the ladder and the score of a correct answer, the
// choices, the second chance, the endings, the delays under a stopped clock, the points event and
// its resending.
#include <gtest/gtest.h>

#include "game/backend/Retry.hpp"
#include "game/play/ZamanSayac.hpp"
#include "game/play/ilkYarisManager.hpp"
#include "game/play/tebrikManager.hpp"
#include "game/ui/buttons.hpp"
#include "tests/support/AnswerScreenFixture.hpp"

namespace {

using support::AnswerScreen;
using support::intAttribute;

TEST(AnswerRound, TheLadderSetsEachStepsPrizeShowsItsMarkerAndTheBackButtonOnlyOnTheFirstStep) {
    const int prizes[16] = {100,  200,  300,   500,   800,   1000,  2000,  3000,
                            5000, 8000, 10000, 20000, 30000, 50000, 80000, 100000};
    AnswerScreen s;
    Soal& soal = s.soal();
    for (int step = 1; step <= 16; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(tebrikManager::prize(step), prizes[step - 1]);
        soal.levelNo = step;
        s.drive.frames(1);
        EXPECT_EQ(soal.score, prizes[step - 1]);
        EXPECT_TRUE(s.obj("p" + std::to_string(step))->activeSelf());
        EXPECT_EQ(s.obj("geriButon")->activeSelf(), step == 1);
    }
    // Past the ladder nothing changes the score; markers already lit stay lit.
    soal.levelNo = 17;
    s.drive.frames(1);
    EXPECT_EQ(soal.score, 100000);
    EXPECT_TRUE(s.obj("p1")->activeSelf());
    EXPECT_EQ(tebrikManager::prize(0), 0);
    EXPECT_EQ(tebrikManager::prize(17), 0);
}

TEST(AnswerRound, ACorrectAnswerAddsTheMultipliedPrizeAndTenPointsASecondLeft) {
    struct Case {
        int multiplier, divisor, score, secondsLeft, gain;
    } cases[] = {
        {12, 10, 300, 7, 430},                              // the described example: 360 + 70
        {10, 10, 100, 30, 400},                             // no title yet: the plain prize
        {13, 10, 333, 0, 432},                              // 4329 / 10, truncated
        {15, 10, 100000, 1, 150010}, {12, 0, 300, 7, 370},  // a zero divisor cannot be divided by: the plain prize
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        AnswerScreen s;
        Soal& soal = s.soal();
        RegisterPlayer& player = s.player();
        player.puan = 1000;
        player.SeviyeKatsayısı = c.multiplier;
        player.SeviyeKatsayısı2 = c.divisor;
        soal.score = c.score;
        soal.zamansayaç2 = c.secondsLeft;
        soal.dogru();
        EXPECT_EQ(player.puan, 1000 + c.gain);
        EXPECT_EQ(soal.levelNo, 2);
    }
}

TEST(AnswerRound, ChoicesAreNamedByTheirPlaceInTheListAndAPressTakesThatPlace) {
    AnswerScreen s;
    s.random->script(0, 3, {0});  // every choice goes first: the list ends up reversed
    s.press("tebrikPanel/play");
    s.drive.advance(1.2);
    engine::GameObject* slots = s.obj("Şıklar");
    ASSERT_EQ(slots->children().size(), 3u);
    EXPECT_EQ(slots->child(0)->name(), "JawabanSalah2");
    EXPECT_EQ(slots->child(1)->name(), "JawabanSalah1");
    EXPECT_EQ(slots->child(2)->name(), "JawabanBenar");
    // The correct choice shows the target of the entry on the question card.
    EXPECT_EQ(s.text("yarışmaPanel/Şıklar/JawabanBenar/caption"), s.text("mainNumber"));
    EXPECT_TRUE(s.soal().clickJawaban);
    EXPECT_TRUE(s.visible("ZamanSlider"));

    s.press("JawabanSalah2");
    Soal& soal = s.soal();
    EXPECT_EQ(soal.y, "2");
    EXPECT_TRUE(soal.tiklandi);
    EXPECT_FALSE(soal.clickJawaban);
    EXPECT_FALSE(s.visible("ZamanSlider"));
    EXPECT_EQ(soal.zamansayaç, 30);
    // A second press before the verdict is ignored.
    s.press("JawabanBenar");
    s.drive.advance(2.05);
    EXPECT_TRUE(s.visible("yanlış"));
    EXPECT_FALSE(s.visible("doğru"));
    EXPECT_EQ(s.obj("JawabanSalah2")->getComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(s.obj("JawabanBenar")->getComponent<engine::Image>()->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST(AnswerRound, TheSecondChanceComesOncePerScreenStart) {
    AnswerScreen s;
    s.answer("JawabanSalah1");
    EXPECT_TRUE(s.visible("ikinciŞansPanel"));
    EXPECT_EQ(s.player().ikinciŞans, 1);
    EXPECT_TRUE(s.events("c").empty());

    // Taken for an advert: a new question on the same step.
    s.press("ikinciŞansPanel/card/use");
    s.watchAdvert();
    s.drive.advance(0.55);  // the offer's closing clip
    EXPECT_FALSE(s.visible("ikinciŞansPanel"));
    EXPECT_TRUE(s.visible("ikinciŞansPanel1"));
    EXPECT_EQ(s.text("ikinciŞansText"), "1");
    s.press("ikinciŞansPanel1/card/carryOn");
    s.drive.advance(1.2);
    EXPECT_EQ(s.soal().levelNo, 1);
    EXPECT_FALSE(s.visible("yanlış"));
    s.press("JawabanSalah1");
    s.drive.advance(5.05);
    EXPECT_FALSE(s.visible("ikinciŞansPanel"));
    EXPECT_TRUE(s.visible("oyunBittiPanel"));
    EXPECT_TRUE(s.visible("yanlışCevapPanel"));
    EXPECT_FALSE(s.visible("zamanDolduPanel"));
    ASSERT_EQ(s.events("c").size(), 1u);

    // Play again: a fresh screen, and the offer is back.
    s.press("oyunBittiPanel/card/again");
    s.drive.frames(2);
    EXPECT_EQ(s.player().ikinciŞans, 0);
    s.answer("JawabanSalah1");
    EXPECT_TRUE(s.visible("ikinciŞansPanel"));
}

TEST(AnswerRound, TheAnswerTimeRunsOutIntoGameOverAndStandsStillWhileTheClockIsStopped) {
    AnswerScreen s;
    s.press("tebrikPanel/play");
    s.drive.advance(1.2);
    ASSERT_TRUE(s.soal().clickJawaban);
    s.press("yarışmaPanel/pause");
    EXPECT_TRUE(s.visible("pausePanel"));
    s.drive.advance(60);
    EXPECT_EQ(s.soal().zamansayaç, 30) << "no second passes while paused";
    s.press("pausePanel/card/resume");
    s.drive.advance(26.05);
    EXPECT_EQ(s.soal().zamansayaç, 4);
    EXPECT_EQ(s.obj("yarışmaPanel/ZamanSlider/Fill")->getComponent<engine::Image>()->color, ZamanSayaç::kGreen);
    s.drive.advance(1.0);
    EXPECT_EQ(s.obj("yarışmaPanel/ZamanSlider/Fill")->getComponent<engine::Image>()->color, ZamanSayaç::kRed);
    s.drive.advance(3.0);
    EXPECT_FALSE(s.visible("yarışmaPanel"));
    EXPECT_TRUE(s.visible("oyunBittiPanel"));
    EXPECT_TRUE(s.visible("zamanDolduPanel"));
    EXPECT_FALSE(s.visible("yanlışCevapPanel"));
    EXPECT_FALSE(s.soal().clickJawaban);
    EXPECT_EQ(s.events("c").size(), 1u);
}

TEST(AnswerRound, TheVerdictAndItsPanelWaitForTheClockToRunAgain) {
    AnswerScreen s;
    s.press("tebrikPanel/play");
    s.drive.advance(1.2);
    s.press("JawabanBenar");
    s.drive.advance(1.0);
    s.press("yarışmaPanel/pause");
    s.drive.advance(30);
    EXPECT_FALSE(s.visible("doğru"));
    EXPECT_EQ(s.soal().levelNo, 1);
    s.press("pausePanel/card/resume");
    s.drive.advance(0.98);
    EXPECT_FALSE(s.visible("doğru"));
    s.drive.advance(0.04);
    EXPECT_TRUE(s.visible("doğru"));
    s.drive.advance(2.96);
    EXPECT_FALSE(s.visible("tebrikPanel"));
    s.drive.advance(0.06);
    EXPECT_TRUE(s.visible("tebrikPanel"));
    EXPECT_EQ(s.obj("tebrikPanel")->lastClip(), "TebrikAnim2");
}

TEST(AnswerRound, SixteenCorrectAnswersEndOnTheFinalCongratulationWithEverythingSubmitted) {
    AnswerScreen s;
    s.player().reklamSayaç = 5;
    s.player().profileLoaded = true;  // the account's profile is in: the overall points may go out
    for (int step = 1; step <= 16; ++step) {
        SCOPED_TRACE(step);
        s.answer("JawabanBenar");
        if (step == 1) {
            EXPECT_EQ(s.player().reklamSayaç, 0) << "5 goes to 0 on the next correct answer";
            EXPECT_TRUE(s.events("addSY").empty());
        }
        if (step == 2) {
            auto stars = s.events("addSY");
            ASSERT_EQ(stars.size(), 1u) << "the stars of the step passed go with the next play";
            EXPECT_EQ(intAttribute(stars[0], "sy"), 1);
        }
        EXPECT_EQ(s.visible("tebrikPanel"), step < 16);
    }
    EXPECT_TRUE(s.visible("sonTebrikPanel"));
    EXPECT_EQ(s.soal().levelNo, 17);
    // Every answer came within its first second: all sixteen prizes and 300 a question.
    EXPECT_EQ(s.player().puan, 310900 + 16 * 300);
    s.drive.frames(1);
    EXPECT_EQ(s.text("sonTebrikPanel/card/t1"), "315700");
    auto points = s.events("c");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(intAttribute(points[0], "p"), 315700);
    EXPECT_FALSE(s.events("bp").empty());
    EXPECT_EQ(s.player().puanT, 315700);

    s.press("sonTebrikPanel/card/rate");
    auto* links = dynamic_cast<engine::RecordingLinkOpener*>(&s.rt.linkOpener());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->opened(), std::vector<std::string>{"https://tebrun.example/rate"});
    s.press("sonTebrikPanel/card/menu");
    auto rankStars = s.events("addLY");
    ASSERT_EQ(rankStars.size(), 1u);
    EXPECT_EQ(intAttribute(rankStars[0], "ly"), 10);
    s.drive.frames(1);
    EXPECT_EQ(s.rt.currentScreen(), "GirişMain");
}

TEST(AnswerRound, TheRoundsLabelsFollowTheScreensLanguage) {
    struct Case {
        screens::Lang lang;
        const char* question;
        const char* seconds;
    } cases[] = {{screens::Lang::Tr, "1. soru", "30 Saniye."},
                 {screens::Lang::En, "Question 1", "30 seconds."},
                 {screens::Lang::Es, "Pregunta 1", "30 segundos."}};
    for (const Case& c : cases) {
        AnswerScreen s(c.lang);
        s.drive.frames(1);
        EXPECT_EQ(s.text("tebrikPanel/ilkPanel/t2"), c.question);
        EXPECT_EQ(s.text("tebrikPanel/ilkPanel/tz"), c.seconds);
        EXPECT_EQ(s.text("tebrikPanel/ilkPanel/tp"), "100");
        EXPECT_EQ(s.player().sceneNo, static_cast<int>(c.lang));
    }
    EXPECT_EQ(ilkYarışManager::shortest(30.0f), "30");
    EXPECT_EQ(ilkYarışManager::shortest(12.5f), "12.5");
}

TEST(AnswerRound, APointsReplyWithAnErrorIsSentAgainAfterAGrowingWaitAndARefusalIsNot) {
    AnswerScreen s(screens::Lang::Tr, /*answerBackend=*/false);
    s.soal().puanGönder();
    s.drive.frames(1);
    auto open = [&s] {  // the points events waiting for an answer
        std::vector<const backend::RecordedRequest*> out;
        for (const auto* r : s.backendFake->unanswered())
            if (r->eventKey() == "c") out.push_back(r);
        return out;
    };
    ASSERT_EQ(open().size(), 1u);
    s.backendFake->fail(open()[0]->id, "timeout");
    s.drive.frames(1);
    EXPECT_TRUE(s.logged("Error Posting Score... (timeout)"));
    EXPECT_TRUE(open().empty()) << "the resend waits";
    s.drive.advance(0.5);
    ASSERT_EQ(open().size(), 1u);
    s.backendFake->fail(open()[0]->id, "internal");
    s.drive.advance(0.9);
    EXPECT_TRUE(open().empty());
    s.drive.advance(0.2);
    ASSERT_EQ(open().size(), 1u);
    s.backendFake->answer(open()[0]->id, backend::LogEventResponse{});
    s.drive.frames(1);
    EXPECT_TRUE(s.logged("Score Posted Successfully..."));
    EXPECT_EQ(s.events("c").size(), 3u);

    s.soal().puanGönder();
    s.drive.frames(1);
    s.backendFake->fail(open()[0]->id, "bad_attribute");
    s.drive.advance(60);
    EXPECT_EQ(s.events("c").size(), 4u);
    EXPECT_TRUE(s.logged("is not sent again"));
}

}  // namespace
