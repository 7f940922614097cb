// Leaving one mode and starting another, as a player does it on the main screen: nothing of the
// mode left behind (its pending steps, its labels) reaches the next one.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::Screen;

// Files 1 to 9 serve the timed series and 11 to 60 serve the levels, level n reading file 10 + n;
// no file is named 10.
void putFiles(Screen& s) {
    for (int f = 1; f <= 9; ++f) s.putPuzzleFile(std::to_string(f));
    for (int level = 1; level <= 50; ++level) s.putPuzzleFile(std::to_string(10 + level));
}

// Every drawn puzzle of the five-puzzle series: 9 3 1 1 1 98, target 110.
void scriptDraws(Screen& s) {
    // Each script is tied to one draw range, so the five small numbers, the large one and the
    // target are fixed separately. The puzzle solves in two additions: 98 + 9 = 107, then 107 + 3
    // = 110.
    s.random->script(1, 10, {9, 3, 1, 1, 1});
    s.random->script(20, 99, {98});
    s.random->script(110, 1000, {110});
}

// The board's back button asks first; leaving goes back to the menu.
void toMenu(Screen& s) {
    // Both presses are needed: the first only raises the question, and the leave button belongs to
    // another panel, the duel's.
    s.press(s.panels.board.menuButton);
    s.press(s.panels.duel.leaveButton);
}

// [SECTION] pending steps

struct Leave {
    // Becomes part of the gtest test name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(Screen&)> leaveWithAStepPending;  // from the menu, back to the menu
    std::function<void(Screen&)> next;                   // from the menu, into the next mode
    int nextType;
    float nextClock;  // the next mode's clock 8 s after its start
};

// gtest finds this by argument-dependent lookup and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Leave& c, std::ostream* os) { *os << c.name; }

// Carries no state of its own: each case builds a fresh Screen in the test body, so cases cannot
// influence each other.
class LeavingAMode : public ::testing::TestWithParam<Leave> {};

// Leaves a mode while its 5.5 s step is still waiting, starts the next mode and watches it for 8
// s. That window outlasts the wait, so a step that survived the leaving would fire inside it and
// change the puzzle, the clock or a panel.
TEST_P(LeavingAMode, EndsItsPendingStepsSoTheNextModeRunsUntouched) {
    const Leave& c = GetParam();
    Screen s;
    putFiles(s);
    scriptDraws(s);
    // With the board hidden, the test begins at the menu as a player does.
    s.panels.board.root->setActive(false);
    c.leaveWithAStepPending(s);
    // A fatal assertion inside the leaving function returns only from that function, not from the
    // test, so the arrival at the menu is checked again here.
    ASSERT_TRUE(Screen::shown(s.panels.menu.root));
    c.next(s);
    // The new mode needs a moment to put up its puzzle; reading the target at once could catch the
    // number of the puzzle left behind.
    s.drive.advance(0.2);
    const std::string target = Screen::text(s.board->mainNumber);
    // Completes the 8 s that nextClock is based on: 0.2 + 7.8.
    s.drive.advance(7.8);

    EXPECT_EQ(s.player->gameType, c.nextType);
    EXPECT_EQ(Screen::text(s.board->mainNumber), target) << "the puzzle on the board stays";
    // The expected clocks subtract 7.9 s, and the tolerance of 0.2 accepts 7.7 to 8.1 s of counted
    // time, which leaves room for the short start of the mode.
    EXPECT_NEAR(s.board->timeLimit, c.nextClock, 0.2f);
    // These are the panels shown between puzzles by the five-puzzle series and by a level; neither
    // belongs to the next mode.
    EXPECT_FALSE(s.visible("beşSoruDevam"));
    EXPECT_FALSE(s.visible("tebrikDevamPanel"));
    // The pending step of the five-puzzle series would move on to its second puzzle and write this
    // label.
    EXPECT_NE(Screen::text(s.board->levelText), "2. Soru");
}

// The cases cover a pending step set by a timeout, one set by a hit in a series and one set by a
// hit in a level.
INSTANTIATE_TEST_SUITE_P(
    Pending, LeavingAMode,
    ::testing::Values(Leave{"FiveSeriesTimeUpThenPractice",
                            [](Screen& s) {
                                s.press(s.panels.menu.fiveSeries);
                                s.drive.advance(30.3);  // the first puzzle times out: the next one is 5.5 s away
                                ASSERT_TRUE(s.visible("beşSoruDevam"));
                                toMenu(s);
                            },
                            [](Screen& s) {
                                s.press(s.panels.menu.practice);
                                // This difficulty starts at 65 s, so about 57.1 s should remain
                                // after the 8 s.
                                s.press(s.practiceButton("kolay"));
                            },
                            GameType::kPractice, 65.0f - 7.9f},
                      Leave{"FiveSeriesHitThenTimedSeries",
                            [](Screen& s) {
                                s.press(s.panels.menu.fiveSeries);
                                s.drive.advance(0.2);
                                // The second argument 0 selects addition: 98 + 9 gives the 107
                                // that the next move uses.
                                ASSERT_TRUE(s.playMove(98, 0, 9));
                                ASSERT_TRUE(s.playMove(107, 0, 3));  // a hit: the next puzzle is 5.5 s away
                                ASSERT_TRUE(s.visible("beşSoruDevam"));
                                toMenu(s);
                            },
                            [](Screen& s) { s.press(s.panels.menu.timedSeries); }, GameType::kTimedSeries,
                            100.0f - 7.9f},
                      Leave{"LevelHitThenPractice",
                            [](Screen& s) {
                                // Lives must be above zero, since at zero the level button opens
                                // the no-lives panel instead, and playerLevel must reach 12 for
                                // that level to be open.
                                s.player->hak = 3;
                                s.player->playerLevel = 12;
                                s.player->playerYıldız = 2;
                                s.press(s.panels.menu.levels);
                                s.press(s.levelButton(12));
                                s.press(s.panels.levelPanel.start);
                                s.drive.advance(0.2);
                                ASSERT_TRUE(s.solve());  // the level goes on 5.5 s later
                                ASSERT_TRUE(s.visible("tebrikDevamPanel"));
                                toMenu(s);
                                // One second of the wait passes in the menu; the remaining 4.5 s
                                // would still end within the 8 s of the next mode.
                                s.drive.advance(1.0);
                            },
                            [](Screen& s) {
                                s.press(s.panels.menu.practice);
                                // This difficulty starts at 25 s, so about 17.1 s should remain.
                                s.press(s.practiceButton("zor"));
                            },
                            GameType::kPractice, 25.0f - 7.9f}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] labels of the mode before

struct After {
    const char* name;
    std::function<void(Screen&)> start;  // from the menu
    // Whether the object Açıl1 is expected to be visible in the new mode.
    bool banner1;
    const char* banner1Text;  // when shown
};

void PrintTo(const After& c, std::ostream* os) { *os << c.name; }

class LabelsAfterASeries : public ::testing::TestWithParam<After> {};

// Plays the five-puzzle series just far enough to fill its labels, leaves it, then checks that the
// next mode shows none of them and has its own banner or no banner.
TEST_P(LabelsAfterASeries, TheNextModeShowsOnlyItsOwnLabels) {
    const After& c = GetParam();
    Screen s;
    putFiles(s);
    scriptDraws(s);
    s.panels.board.root->setActive(false);
    s.press(s.panels.menu.fiveSeries);
    s.drive.advance(0.2);
    // 98 + 9 = 107 misses the target 110 by 3, which fills the distance label that must be gone
    // later.
    ASSERT_TRUE(s.playMove(98, 0, 9));  // 3 away
    ASSERT_EQ(Screen::text(s.board->açılT2), "3 y.");
    ASSERT_EQ(Screen::text(s.board->levelText), "1. Soru");
    toMenu(s);

    c.start(s);
    s.drive.advance(0.3);
    EXPECT_FALSE(s.visible("Açıl2")) << Screen::text(s.board->açılT2);
    // The label object may stay active as long as its text is empty, because the player then sees
    // nothing.
    EXPECT_FALSE(s.visible("levelText") && !Screen::text(s.board->levelText).empty())
        << Screen::text(s.board->levelText);
    EXPECT_EQ(s.visible("Açıl1"), c.banner1);
    // A case without a banner skips the text check, so its empty banner1Text is not compared with
    // anything.
    if (c.banner1) {
        EXPECT_EQ(Screen::text(s.board->açılT1), c.banner1Text);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LabelsAfterASeries,
                         ::testing::Values(After{"Practice",
                                                 [](Screen& s) {
                                                     s.press(s.panels.menu.practice);
                                                     s.press(s.practiceButton("normal"));
                                                 },
                                                 false, ""},
                                           After{"Level",
                                                 [](Screen& s) {
                                                     s.press(s.panels.menu.levels);
                                                     s.press(s.levelButton(1));
                                                     s.press(s.panels.levelPanel.start);
                                                 },
                                                 true, "Level 1"},
                                           After{"TimedSeries", [](Screen& s) { s.press(s.panels.menu.timedSeries); },
                                                 true, "1. soru"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares its suite name with the parameterized tests, which gtest keeps apart by their Modes/
// prefix. It covers the reverse direction, from a mode with a banner to one without.
TEST(LabelsAfterASeries, PracticeAfterALevelShowsNoLevelBanner) {
    Screen s;
    putFiles(s);
    s.panels.board.root->setActive(false);
    s.press(s.panels.menu.levels);
    s.press(s.levelButton(1));
    s.press(s.panels.levelPanel.start);
    s.drive.advance(0.3);
    // The banner has to be seen first, otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(s.visible("Açıl1"));
    toMenu(s);
    s.press(s.panels.menu.practice);
    s.press(s.practiceButton("kolay"));
    s.drive.advance(0.3);
    EXPECT_FALSE(s.visible("Açıl1")) << Screen::text(s.board->açılT1);
}

// [SECTION] no lives

TEST(NoLives, ThePanelOffersAnAdvertForLivesFromTheLevelMap) {
    Screen s;
    putFiles(s);
    s.panels.board.root->setActive(false);
    s.press(s.panels.menu.levels);
    // Lives are emptied after the map is open, so the level button is the first control to meet
    // the zero.
    s.player->hak = 0;
    s.press(s.levelButton(1));
    ASSERT_TRUE(s.visible("hakYokPanel"));
    s.press("hakYokPanel/card/watch");
    s.drive.frames(1);  // the video's reward comes on the main thread
    // The reward raises the lives from 0 to 10, closes the panel and leaves the map beneath it
    // open.
    EXPECT_EQ(s.player->hak, 10);
    EXPECT_FALSE(s.visible("hakYokPanel"));
    EXPECT_TRUE(s.visible("levelMap"));
    s.press(s.levelButton(1));  // now with lives: the level panel
    EXPECT_TRUE(Screen::shown(s.levels->levelPanel));
}

// Two panels are stacked here: the offer of the timed series and, over it, the no-lives panel. The
// advert must close only the upper one, so that the same offer can then be accepted.
TEST(NoLives, AfterTheAdvertTheExtensionCanBeBought) {
    Screen s;
    putFiles(s);
    s.panels.board.root->setActive(false);
    // The timed series starts even with no lives; only its extension costs one.
    s.player->hak = 0;
    s.press(s.panels.menu.timedSeries);
    // Just past the 100 s clock, when the offer appears.
    s.drive.advance(100.3);
    ASSERT_TRUE(s.visible("üçyüzSnDevam"));
    s.press(s.panels.timedSeries.extend);
    ASSERT_TRUE(s.visible("hakYokPanel"));
    s.press("hakYokPanel/card/watch");
    s.drive.frames(1);
    EXPECT_FALSE(s.visible("hakYokPanel"));
    EXPECT_TRUE(s.visible("üçyüzSnDevam")) << "the offer waits under the advert";
    s.press(s.panels.timedSeries.extend);
    // The advert gave 10 lives and the extension took one.
    EXPECT_EQ(s.player->hak, 9);
    EXPECT_FALSE(s.visible("üçyüzSnDevam"));
}

// No puzzle files are put in place because no puzzle is ever started: the test stays on the map.
TEST(NoLives, TheOkButtonStillOnlyClosesThePanel) {
    Screen s;
    s.panels.board.root->setActive(false);
    s.press(s.panels.menu.levels);
    s.player->hak = 0;
    s.press(s.levelButton(1));
    s.press("hakYokPanel/card/ok");
    EXPECT_FALSE(s.visible("hakYokPanel"));
    EXPECT_TRUE(Screen::shown(s.panels.levelMap.root));
}

}  // namespace
