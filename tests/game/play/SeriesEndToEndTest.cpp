// Whole series played through the round controller and the board, button by button, to their
// end panels, with what the backend receives on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/ScreenFixture.hpp"

namespace {

using support::onBoard;
using support::Screen;

// Names one of the number tiles dealt with the puzzle; in the scripted puzzle tile 0 holds 9, tile
// 1 holds 3 and tile 5 holds 98.
std::string num(int i) { return "numaralar[" + std::to_string(i) + "]"; }
// Names a tile that holds the result of a move, so a second move can use it: after 98 + 9, spare 0
// holds 107.
std::string spare(int i) { return "yedekNumaralar[" + std::to_string(i) + "]"; }

// Plays every kind of outcome once or more: a quick hit, a near miss, no attempt and two later
// hits. The expected total is kept beside the game and compared with the panels, the stored best
// and the events sent.
TEST(FivePuzzleSeries, PlaysFivePuzzlesToItsEndPanel) {
    Screen s(onBoard());
    // Every drawn puzzle: 9 3 1 1 1 98, target 110 (98 + 9 = 107, 3 away; 107 + 3 = 110).
    s.random->script(1, 10, {9, 3, 1, 1, 1});
    s.random->script(20, 99, {98});
    s.random->script(110, 1000, {110});
    // The stored best of 150 is low enough to be beaten, and the 30 level points should be added
    // to the total in the bp event.
    s.player->beşSoruPuan = 150;
    s.player->levelPuanı = 30;

    s.soal->beşSoruSoalBaşla();
    s.drive.advance(0.2);
    ASSERT_EQ(s.text("mainNumber"), "110");
    ASSERT_EQ(s.text(num(5)), "98");
    EXPECT_EQ(s.text("levelText"), "1. Soru");
    EXPECT_TRUE(s.visible("Açıl2"));

    int total = 0;
    // Makes the two moves that reach 110 and returns the points expected for them: 100 plus 10 for
    // each whole second left. With 29.7 s left that is 29 * 10 + 100 = 390.
    auto solve = [&] {
        s.move(num(5), 0, num(0));
        // The clock is read before the second move, because that move solves the puzzle and its
        // remaining time sets the score.
        const float left = s.board->timeLimit;
        s.move(spare(0), 0, num(1));
        return static_cast<int>(std::trunc(left)) * 10 + 100;
    };
    // Steps over the 5.5 s pause between puzzles, then allows 0.1 s more for the next puzzle to be
    // set up.
    auto waitForNext = [&] {
        EXPECT_TRUE(s.visible("beşSoruDevam"));
        s.drive.advance(5.6);
        EXPECT_FALSE(s.visible("beşSoruDevam"));
        s.drive.advance(0.1);
    };

    // 1: solved at once.
    total += solve();
    EXPECT_EQ(s.text("beşSoruTexts[1]"), std::to_string(total));
    EXPECT_EQ(s.text("beşSoruTexts[2]"), "2. Soru");
    waitForNext();
    EXPECT_EQ(s.text("levelText"), "2. Soru");

    // 2: 3 away, then the time runs out.
    s.move(num(5), 0, num(0));
    EXPECT_EQ(s.text("açılT2"), "3 y.");
    s.drive.advance(30.0);
    // Running out of time 3 away from the target earns 70 points, with no bonus for time.
    total += 70;
    EXPECT_EQ(s.text("beşSoruTexts[0]"), "70");
    EXPECT_EQ(s.text("beşSoruTexts[3]"), "3");
    waitForNext();
    EXPECT_EQ(s.text("açılT2"), "-");

    // 3: nothing close.
    s.drive.advance(30.0);
    // Without a move the puzzle earns nothing, and the running total stays as it was.
    EXPECT_EQ(s.text("beşSoruTexts[0]"), "0");
    EXPECT_EQ(s.text("beşSoruTexts[1]"), std::to_string(total));
    waitForNext();

    // 4: solved after ten seconds.
    s.drive.advance(10.0);
    total += solve();
    waitForNext();

    // 5: solved; the series ends.
    s.drive.advance(4.0);
    total += solve();
    // After the fifth puzzle the end panel comes at once, in place of the panel that announces a
    // next one.
    EXPECT_TRUE(s.visible("beşSoruSon"));
    EXPECT_FALSE(s.visible("beşSoruDevam"));
    EXPECT_EQ(s.text("beşSoruTexts[4]"), std::to_string(total));
    EXPECT_EQ(s.board->beşSoruPuan, total);
    EXPECT_EQ(s.player->beşSoruPuan, total);
    EXPECT_EQ(s.eventLines(), (std::vector<std::string>{"bp p=int:" + std::to_string(total + 30),
                                                        "5soru p=int:" + std::to_string(total)}));
    // The rank comes from the leaderboard answer, which is separate from the answer to the posted
    // score; the log line must wait for the latter.
    s.answerEntries("5soru", backend::Data{{"rank", std::int64_t{7}}, {"p", std::int64_t{total}}});
    s.drive.frames(1);
    EXPECT_EQ(s.text("beşSoruTexts[5]"), "7.");
    EXPECT_FALSE(s.logs->contains("Score Posted Successfully..."));
    s.backendFake->answer(s.backendFake->lastEvent("5soru")->id, backend::LogEventResponse{});
    s.drive.frames(1);
    EXPECT_TRUE(s.logs->contains("Score Posted Successfully..."));
    // Well beyond the usual pause, the end panel is still up, so no sixth puzzle has started.
    s.drive.advance(10.0);
    EXPECT_TRUE(s.visible("beşSoruSon"));
    EXPECT_EQ(s.player->kaçıncıSoru, 6);
}

TEST(TimedSeries, PlaysWithTheExtensionToItsEndPanel) {
    Screen s(onBoard());
    // File f has the target f + 2, so each target on the board tells which file is loaded.
    for (int f = 1; f <= 9; ++f) s.texts->put(std::to_string(f), support::sumPuzzleFile(f, 2));
    s.player->hak = 3;
    s.player->üçyüzSnPuan = 50;

    s.soal->üçyüzSnBaşla();
    s.drive.advance(0.2);
    EXPECT_EQ(s.text("açılT1"), "1. soru");
    ASSERT_EQ(s.text("mainNumber"), "3");  // file 1: 1 + 2

    // The series takes every second file, so after file 1 come 3, 5 and 7.
    const std::vector<std::string> targets = {"5", "7", "9"};  // files 3, 5, 7
    for (const std::string& t : targets) {
        // Adding the first two tiles solves each of these puzzles, and the next one follows
        // without the long pause of the other series.
        s.move(num(0), 0, num(1));
        s.drive.advance(0.3);
        EXPECT_EQ(s.text("mainNumber"), t);
    }
    EXPECT_EQ(s.text("açılT1"), "4. soru");

    s.drive.advance(100.0);
    ASSERT_TRUE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.text("hakPaneller[0]"), "3");
    // Accepting costs one of the three lives and sets the clock to 30 s without changing the
    // puzzle.
    s.press("HesapPanel/üçyüzSnDevam/card/extend");
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.player->hak, 2);
    s.drive.advance(0.2);
    EXPECT_EQ(s.text("timer"), "30");
    EXPECT_EQ(s.text("mainNumber"), "9");  // the same puzzle stays

    s.move(num(0), 0, num(1));  // file 7 solved: file 9 next
    s.drive.advance(0.3);
    EXPECT_EQ(s.text("mainNumber"), "11");
    EXPECT_EQ(s.text("açılT1"), "5. soru");

    // When the added time runs out as well, the series goes straight to its end panel with no
    // second offer.
    s.drive.advance(30.0);
    EXPECT_TRUE(s.visible("üçyüzSnSon"));
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
    EXPECT_EQ(s.text("üçyüzSnTexts[0]"), "4");
    EXPECT_EQ(s.player->üçyüzSnPuan, 200);
    // The life spent on the extension is sent first, as -1, followed by the points and then the
    // count of four solved puzzles.
    EXPECT_EQ(s.eventLines(), (std::vector<std::string>{"addPre pre=int:-1", "bp p=int:200", "300sn p=int:4"}));
    s.answerEntries("300sn", backend::Data{{"rank", std::int64_t{5}}, {"p", std::int64_t{4}}});
    s.drive.frames(1);
    EXPECT_EQ(s.text("üçyüzSnTexts[1]"), "5.");
}

}  // namespace
