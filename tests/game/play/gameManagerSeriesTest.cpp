// The five-puzzle series and the timed series: scoring, panels, the extension and the ends.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::onBoard;
using support::Screen;

// Plays the five-puzzle series and the timed series on a Screen fixture up to a hit, a time-up or
// the end of the series, and checks the points, panels, marks, sounds, texts and sent events. The
// helpers load a puzzle whose first two numbers add up to the target, play that sum, and restart
// the countdown with a chosen limit. Tests often write counters and totals directly to place
// themselves late in a series, then let the simulated clock trigger the rest. The end tests also
// answer the ranking query by hand and run a frame before they read the rank.
void hitPuzzle(Screen& s) { s.puzzle({1, 2, 4, 5, 6, 20}, 3); }
// Hits only on the puzzle loaded by the helper above, where 1 + 2 = 3 is the target, so that
// puzzle has to be loaded first.
void hit(Screen& s) { s.move("numaralar[0]", 0, "numaralar[1]"); }

// Stops a countdown that may already be running before starting a new one with the given limit.
// The short advance then puts the clock in motion, so about 0.1 s of the limit is already used
// when the test goes on.
void begin(Screen& s, float seconds) {
    s.board->timeLimit = seconds;
    s.board->timerStop();
    s.board->timerBegin();
    s.drive.advance(0.1);
}

// The marks come in the order exact hit, no result, close result.
std::vector<bool> marks(Screen& s) {
    std::vector<bool> out;
    for (int i = 0; i < 3; ++i) out.push_back(s.obj("beşSoruGos[" + std::to_string(i) + "]")->activeSelf());
    return out;
}

// [SECTION] five-puzzle series

struct FiveHitLabel {
    int sceneNo;
    const char* next;
};

void PrintTo(const FiveHitLabel& c, std::ostream* os) { *os << "sceneNo " << c.sceneNo; }

class FiveSeriesHit : public ::testing::TestWithParam<FiveHitLabel> {};

TEST_P(FiveSeriesHit, ScoresTheWholeSecondsLeftAndShowsTheNextPuzzle) {
    Screen s(onBoard(GameType::kFiveSeries));
    s.player->sceneNo = GetParam().sceneNo;
    // The counter runs one ahead of the puzzle on the board: 2 belongs to the first puzzle, and
    // the next one is labelled 2 while the counter becomes 3.
    s.player->kaçıncıSoru = 2;
    s.board->beşSoruPuan = 40;
    hitPuzzle(s);
    begin(s, 30.0f);
    // The limit is overwritten after the start to give a fractional value that separates whole
    // seconds from rounding: 23.9 must count as 23.
    s.board->timeLimit = 23.9f;
    hit(s);

    // A hit earns 100 points plus 10 for each whole second left: 100 + 23 x 10 = 330, added to the
    // earlier 40 for 370.
    EXPECT_EQ(s.board->beşSoruPuan, 370);
    EXPECT_EQ(s.text("beşSoruTexts[0]"), "330");
    EXPECT_EQ(s.text("beşSoruTexts[1]"), "370");
    EXPECT_EQ(s.text("beşSoruTexts[2]"), GetParam().next);
    EXPECT_EQ(marks(s), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(s.visible("beşSoruDevam"));
    EXPECT_TRUE(s.playing("besDone"));
    EXPECT_FALSE(s.visible("satırlar[0]"));  // cleared
    // The clock must stand still while the panel is up, so the limit can be compared exactly.
    // After 5.6 s in all, the panel has closed by itself and the next puzzle is running.
    s.drive.advance(2.0);
    EXPECT_EQ(s.board->timeLimit, 23.9f);  // stopped
    s.drive.advance(3.6);
    EXPECT_FALSE(s.visible("beşSoruDevam"));
    EXPECT_EQ(s.player->kaçıncıSoru, 3);  // the next puzzle has started
    EXPECT_EQ(s.text("levelText"), "2. Soru");
}

INSTANTIATE_TEST_SUITE_P(ByLanguage, FiveSeriesHit,
                         ::testing::Values(FiveHitLabel{0, "2. Soru"}, FiveHitLabel{1, "Question 2"},
                                           FiveHitLabel{2, "Pregunta 2"}),
                         [](const auto& info) { return "SceneNo" + std::to_string(info.param.sceneNo); });

// A closest value of 0 means that no close result was reached, not an exact hit. The other values
// earn 100 less 10 times the distance, so 3 gives 70 and raises the total from 100 to 170.
struct FiveTimeUp {
    int closest;
    const char* points;
    int total;
    std::vector<bool> marks;
    const char* distance;
};

void PrintTo(const FiveTimeUp& c, std::ostream* os) { *os << "closest " << c.closest; }

class FiveSeriesTimeUp : public ::testing::TestWithParam<FiveTimeUp> {};

TEST_P(FiveSeriesTimeUp, ScoresTheClosestResult) {
    const FiveTimeUp& c = GetParam();
    Screen s(onBoard(GameType::kFiveSeries));
    s.player->kaçıncıSoru = 3;
    s.board->beşSoruPuan = 100;
    // The dash shows whether the distance text was written. It must survive when there was no
    // close result.
    s.board->beşSoruTexts[3]->text = "-";
    begin(s, 1.0f);
    // Setting the distance directly replaces playing a close row, so this test depends on the
    // time-up scoring alone.
    s.player->kaçYaklaşık = c.closest;
    s.drive.advance(1.1);

    EXPECT_EQ(s.text("beşSoruTexts[0]"), c.points);
    EXPECT_EQ(s.board->beşSoruPuan, c.total);
    EXPECT_EQ(s.text("beşSoruTexts[1]"), std::to_string(c.total));
    EXPECT_EQ(s.text("beşSoruTexts[3]"), c.distance);
    EXPECT_EQ(s.text("beşSoruTexts[2]"), "3. Soru");
    EXPECT_EQ(marks(s), c.marks);
    EXPECT_TRUE(s.visible("beşSoruDevam"));
    EXPECT_TRUE(s.playing("besFail"));
    s.drive.advance(5.5);
    EXPECT_FALSE(s.visible("beşSoruDevam"));
    EXPECT_EQ(s.player->kaçıncıSoru, 4);
}

INSTANTIATE_TEST_SUITE_P(Closest, FiveSeriesTimeUp,
                         ::testing::Values(FiveTimeUp{3, "70", 170, {false, false, true}, "3"},
                                           FiveTimeUp{1, "90", 190, {false, false, true}, "1"},
                                           FiveTimeUp{9, "10", 110, {false, false, true}, "9"},
                                           FiveTimeUp{0, "0", 100, {false, true, false}, "-"}),
                         [](const auto& info) { return "Closest" + std::to_string(info.param.closest); });

// Three puzzles run on one screen, so a distance left over from the first would still be there to
// be seen in the second and third.
TEST(FiveSeriesPanel, TheDistanceRowShowsOnlyAfterACloseResult) {
    Screen s(onBoard(GameType::kFiveSeries));
    s.player->kaçıncıSoru = 2;
    // The number and its caption are separate elements, and the row counts as shown only when both
    // are visible.
    auto distanceShown = [&] { return s.visible("beşSoruTexts[3]") && s.visible("distanceCaption"); };
    // A close result: its distance on the panel.
    begin(s, 1.0f);
    s.player->kaçYaklaşık = 3;
    s.drive.advance(1.1);
    ASSERT_TRUE(s.visible("beşSoruDevam"));
    EXPECT_TRUE(distanceShown());
    EXPECT_EQ(s.text("beşSoruTexts[3]"), "3");
    // The wait lets the panel close and the next puzzle start before a new one is loaded. The same
    // happens after the hit.
    s.drive.advance(5.6);
    // An exact hit: no distance, not the one before.
    hitPuzzle(s);
    begin(s, 30.0f);
    hit(s);
    ASSERT_TRUE(s.visible("beşSoruDevam"));
    EXPECT_FALSE(distanceShown()) << s.text("beşSoruTexts[3]");
    s.drive.advance(5.6);
    // No result at all: no distance either.
    s.call(s.board, &gameManager::timerStop);
    begin(s, 1.0f);
    s.player->kaçYaklaşık = 0;
    s.drive.advance(1.1);
    ASSERT_TRUE(s.visible("beşSoruDevam"));
    EXPECT_FALSE(distanceShown()) << s.text("beşSoruTexts[3]");
}

// The sent lines are compared in order. A rank without a value stands for a backend answer that
// holds no entry for the player.
struct FiveEnd {
    const char* name;
    bool byHit;
    int storedBest;
    std::vector<std::string> sent;
    std::optional<int> rank;
    const char* rankText;
};

void PrintTo(const FiveEnd& c, std::ostream* os) { *os << c.name; }

class FiveSeriesEnd : public ::testing::TestWithParam<FiveEnd> {};

TEST_P(FiveSeriesEnd, KeepsTheBestAndShowsTheRank) {
    const FiveEnd& c = GetParam();
    Screen s(onBoard(GameType::kFiveSeries));
    // As the counter is one ahead, 6 means that the fifth and last puzzle is on the board.
    s.player->kaçıncıSoru = 6;
    // The same field name has two roles here: on the player it is the stored best, and on the
    // board it is the running total of this series.
    s.player->beşSoruPuan = c.storedBest;
    // The level points are added to the series best in the "bp" event: 20 + 1000 = 1020 after a
    // hit, 20 + 800 = 820 after a time-up.
    s.player->levelPuanı = 20;
    s.board->beşSoruPuan = 800;
    hitPuzzle(s);
    begin(s, 30.0f);
    if (c.byHit) {
        s.board->timeLimit = 10.5f;  // 200 points: 1000 in all
        hit(s);
    } else {
        // Without a close result the last puzzle adds nothing, so the total stays at 800.
        s.player->kaçYaklaşık = 0;
        s.drive.advance(30.5);
    }
    const int total = c.byHit ? 1000 : 800;

    EXPECT_TRUE(s.visible("beşSoruSon"));
    EXPECT_FALSE(s.visible("beşSoruDevam"));
    EXPECT_EQ(s.text("beşSoruTexts[4]"), std::to_string(total));
    // At the end of the series a hit does not play the usual success sound, whereas a time-up
    // still plays the failure sound.
    EXPECT_EQ(s.playing("besDone"), false);
    EXPECT_EQ(s.playing("besFail"), !c.byHit);
    EXPECT_EQ(s.player->beşSoruPuan, std::max(c.storedBest, total));
    EXPECT_EQ(s.eventLines(), c.sent);

    const auto* q = s.lastEntriesQuery();
    // The assertion stops the test here when no query was made, since the next lines dereference
    // the pointer.
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->shortCodes, std::vector<std::string>{"5soru"});
    EXPECT_FALSE(q->playerId.has_value());
    if (c.rank)
        s.answerEntries("5soru", backend::Data{{"rank", std::int64_t{*c.rank}}, {"p", std::int64_t{total}}});
    else
        s.answerEntries("5soru", std::nullopt);
    // The answer is given after the end panel has opened, and one frame runs before the rank text
    // is read.
    s.drive.frames(1);
    EXPECT_EQ(s.text("beşSoruTexts[5]"), c.rankText);
    // Six seconds is longer than an ordinary panel stays open, so a next puzzle scheduled by
    // mistake would have raised the counter by now.
    s.drive.advance(6.0);
    EXPECT_EQ(s.player->kaçıncıSoru, 6);  // no further puzzle
}

// Only a total above the stored best is sent: 1000 against 1000 sends nothing. A rank is shown
// with a dot, while a missing entry shows a plain 0.
INSTANTIATE_TEST_SUITE_P(
    Ends, FiveSeriesEnd,
    ::testing::Values(FiveEnd{"FifthHitBeatsTheBest", true, 900, {"bp p=int:1020", "5soru p=int:1000"}, 12, "12."},
                      FiveEnd{"FifthTimeUpBeatsTheBest", false, 0, {"bp p=int:820", "5soru p=int:800"}, 3, "3."},
                      FiveEnd{"EqualToTheBestSendsNothing", true, 1000, {}, 1, "1."},
                      FiveEnd{"WithoutAnEntryTheRankIsZero", false, 5000, {}, std::nullopt, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] timed series

TEST(TimedSeries, AHitFlashesAndLoadsTheNextFileOfTheCycle) {
    Screen s(onBoard(GameType::kTimedSeries));
    s.player->kaçıncıSoru = 1;
    s.board->üçyüzSnSayaç = 1;
    hitPuzzle(s);
    begin(s, 100.0f);
    hit(s);
    EXPECT_TRUE(s.visible("üçyüzSnDogru"));
    EXPECT_EQ(s.player->kaçıncıSoru, 2);
    EXPECT_EQ(s.text("açılT1"), "2. soru");
    EXPECT_EQ(s.clip("Açıl1"), "LevelAçılKapan");
    EXPECT_EQ(s.soal->levelNo, 3);
    // The flash must still show at 0.42 s and be gone at 0.52 s.
    s.drive.advance(0.42);
    EXPECT_TRUE(s.visible("üçyüzSnDogru"));
    s.drive.advance(0.1);
    EXPECT_FALSE(s.visible("üçyüzSnDogru"));
    // Unlike in the five-puzzle series, a hit does not stop the countdown. About 0.62 s of the 100
    // have passed, which leaves roughly 99.4.
    EXPECT_LT(s.board->timeLimit, 99.5f);  // the clock runs on
    EXPECT_GT(s.board->timeLimit, 99.0f);
}

TEST(TimedSeries, TheFileCounterCyclesThroughOddThenEvenFiles) {
    Screen s(onBoard(GameType::kTimedSeries));
    s.player->kaçıncıSoru = 1;
    s.board->üçyüzSnSayaç = 1;
    begin(s, 100.0f);
    // The list starts with the current counter, and each later entry is the file the hit asked
    // for.
    std::vector<int> files = {s.board->üçyüzSnSayaç};
    // Ten hits cover the whole cycle and its wrap: the odd files up to 9, then 2 to 8, then back
    // to 1 and 3. The puzzle is set again each time, because every hit moves on to another file.
    for (int i = 0; i < 10; ++i) {
        hitPuzzle(s);
        hit(s);
        files.push_back(s.soal->levelNo);
        s.drive.advance(0.3);
    }
    EXPECT_EQ(files, (std::vector<int>{1, 3, 5, 7, 9, 2, 4, 6, 8, 1, 3}));
    EXPECT_EQ(s.player->kaçıncıSoru, 11);
    EXPECT_EQ(s.text("açılT1"), "11. soru");
}

TEST(TimedSeries, TimeUpOffersTheExtension) {
    Screen s(onBoard(GameType::kTimedSeries));
    // The number of lives has to appear on the panel, because accepting the extension costs one.
    s.player->hak = 4;
    s.board->üçyüzSnKullanildi = false;
    begin(s, 1.0f);
    s.drive.advance(1.1);
    EXPECT_TRUE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.text("hakPaneller[0]"), "4");
    EXPECT_FALSE(s.visible("üçyüzSnSon"));
}

TEST(TimedSeries, TheExtensionWithoutLivesShowsTheNoLivesPanel) {
    Screen s(onBoard(GameType::kTimedSeries));
    // Without a life the extension is refused: no time is added, nothing is sent, and it is not
    // marked as used. The offer stays open behind the no-lives panel.
    s.player->hak = 0;
    begin(s, 1.0f);
    s.drive.advance(1.1);
    s.board->üçyüzSnDev();
    s.drive.advance(1.0);
    EXPECT_TRUE(s.visible("hakYokPanel"));
    EXPECT_TRUE(s.visible("üçyüzSnDevam"));
    EXPECT_FALSE(s.board->üçyüzSnKullanildi);
    EXPECT_LE(s.board->timeLimit, 0.0f);
    EXPECT_TRUE(s.eventLines().empty());
}

TEST(TimedSeries, TheExtensionSpendsALifeAndAddsThirtySecondsOnce) {
    Screen s(onBoard(GameType::kTimedSeries));
    s.player->hak = 2;
    // At the third puzzle two have been solved, which is the number the end panel shows at the
    // bottom of this test.
    s.player->kaçıncıSoru = 3;
    s.player->üçyüzSnPuan = 500;
    begin(s, 1.0f);
    s.drive.advance(1.1);
    s.board->üçyüzSnDev();
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.player->hak, 1);
    EXPECT_EQ(s.text("hakPaneller[0]"), "1");
    // The limit is exactly 30, so the time is set anew and whatever was left at or below zero is
    // not carried over.
    EXPECT_EQ(s.board->timeLimit, 30.0f);
    EXPECT_EQ(s.board->zamansayaç, 30);
    EXPECT_EQ(s.eventLines(), std::vector<std::string>{"addPre pre=int:-1"});
    s.board->üçyüzSnDev();  // a second press buys nothing
    EXPECT_EQ(s.player->hak, 1);
    s.drive.advance(10.0);
    // The tolerance accepts 19.95 to 20.25 and so leaves room for the frame steps of the clock.
    EXPECT_NEAR(s.board->timeLimit, 20.1f, 0.15f);
    // The extended time runs out here. As the extension has been used, the second time-up goes
    // straight to the end panel instead of offering it again.
    s.drive.advance(20.2);
    EXPECT_TRUE(s.visible("üçyüzSnSon"));
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.text("üçyüzSnTexts[0]"), "2");
}

struct TimedEnd {
    const char* name;
    int puzzle;  // kaçıncıSoru at the end
    int storedBest;
    std::vector<std::string> sent;
    std::optional<int> rank;
    const char* rankText;
};

void PrintTo(const TimedEnd& c, std::ostream* os) { *os << c.name; }

class TimedSeriesEnd : public ::testing::TestWithParam<TimedEnd> {};

TEST_P(TimedSeriesEnd, ShowsThePuzzlesSolvedKeepsTheBestAndShowsTheRank) {
    const TimedEnd& c = GetParam();
    Screen s(onBoard(GameType::kTimedSeries));
    s.player->kaçıncıSoru = c.puzzle;
    s.player->üçyüzSnPuan = c.storedBest;
    // The end is called directly, with no countdown, so the result depends only on the puzzle
    // counter and the stored best.
    s.board->üçyüzSnSo();
    // The puzzle on the board is not solved yet, so puzzle 8 means 7 solved, worth 7 x 50 = 350
    // points.
    const int solved = c.puzzle - 1;
    EXPECT_TRUE(s.visible("üçyüzSnSon"));
    EXPECT_EQ(s.text("üçyüzSnTexts[0]"), std::to_string(solved));
    EXPECT_EQ(s.board->üçyüzSnPuan, solved * 50);
    EXPECT_EQ(s.player->üçyüzSnPuan, std::max(c.storedBest, solved * 50));
    EXPECT_EQ(s.eventLines(), c.sent);
    const auto* q = s.lastEntriesQuery();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->shortCodes, std::vector<std::string>{"300sn"});
    if (c.rank)
        s.answerEntries("300sn", backend::Data{{"rank", std::int64_t{*c.rank}}, {"p", std::int64_t{solved}}});
    else
        s.answerEntries("300sn", std::nullopt);
    s.drive.frames(1);
    EXPECT_EQ(s.text("üçyüzSnTexts[1]"), c.rankText);
}

// The two events carry different units: "bp" gets the points, 350, and "300sn" the number of
// puzzles, 7. Nothing is sent for 350 against a best of 400, nor for 0 against 0, which is no
// improvement.
INSTANTIATE_TEST_SUITE_P(
    Ends, TimedSeriesEnd,
    ::testing::Values(TimedEnd{"SevenSolvedBeatTheBest", 8, 300, {"bp p=int:350", "300sn p=int:7"}, 4, "4."},
                      TimedEnd{"FewerThanTheBestSendNothing", 8, 400, {}, 2, "2."},
                      TimedEnd{"NoneSolved", 1, 0, {}, std::nullopt, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimedSeries, TheRankArrivingAfterTheBoardIsGoneChangesNothing) {
    auto s = std::make_unique<Screen>(onBoard(GameType::kTimedSeries));
    s->player->kaçıncıSoru = 3;
    s->board->üçyüzSnSo();
    // The panel is destroyed while the ranking query is still open, so the answer arrives for
    // texts that no longer exist. It must be dropped without bringing a text back or logging an
    // empty reference.
    s->rt.destroyImmediate(s->obj("HesapPanel"));
    s->answerEntries("300sn", backend::Data{{"rank", std::int64_t{4}}});
    s->drive.frames(1);
    EXPECT_FALSE(s->rt.findAnywhere("üçyüzSnTexts[1]"));
    EXPECT_FALSE(s->logs->contains("empty reference"));
}

}  // namespace
