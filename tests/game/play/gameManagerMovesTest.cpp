// Moves on the numbers board: the rule, spare slots, the three states, clearing, approximate
// results and the solution panel, as the player sees them and as the backend receives them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace {

using support::onBoard;
using support::Screen;

// Drives the numbers board through a Screen fixture by element name and checks both what the
// player sees (visibility, text, clip, sound) and what is stored or sent (button values, board
// fields, event lines). Small helpers build the names of row cells, puzzle numbers and spare
// slots. A typical test opens a board, loads six numbers and a target, makes moves, advances the
// simulated clock and then reads the result. Time passes where a test advances it, so a check made
// straight after a press sees the board before the delayed closing of the used numbers.
// Parameterised suites pair a struct of inputs and expectations with one test body.
std::string cell(int row, int c) { return "satırlar[" + std::to_string(row) + "][" + std::to_string(c) + "]"; }
std::string num(int i) { return "numaralar[" + std::to_string(i) + "]"; }
std::string spare(int i) { return "yedekNumaralar[" + std::to_string(i) + "]"; }

// One move, numbers[0] op numbers[1]. The op is the index of the operation button: 0 adds, 1
// subtracts, 2 multiplies, 3 divides. The name also becomes the suffix of the test name, where
// GoogleTest accepts letters, digits and underscores but no spaces.
struct MoveCase {
    const char* name;
    std::vector<int> numbers;
    int target;
    int op;
    const char* sign;
    int result;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class BoardMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BoardMove, RowAndSpareSlotShowTheResult) {
    const MoveCase& c = GetParam();
    Screen s(onBoard());
    s.puzzle(c.numbers, c.target);

    s.move(num(0), c.op, num(1));

    EXPECT_TRUE(s.visible("satırlar[0]"));
    // Column 0 holds the first number, 1 the sign, 2 the second number and 4 the result. Column 3
    // is checked for visibility only.
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(s.visible(cell(0, k))) << k;
    EXPECT_EQ(s.text(cell(0, 0)), std::to_string(c.numbers[0]));
    EXPECT_EQ(s.text(cell(0, 1)), c.sign);
    EXPECT_EQ(s.text(cell(0, 2)), std::to_string(c.numbers[1]));
    EXPECT_EQ(s.text(cell(0, 4)), std::to_string(c.result));
    // The shown text and the value carried by the button are separate data, so both are compared,
    // here and for the spare slot.
    EXPECT_EQ(s.obj(cell(0, 4))->getComponent<buttonManager>()->değer, c.result);
    EXPECT_TRUE(s.pressable(spare(0)));
    EXPECT_EQ(s.text(spare(0)), std::to_string(c.result));
    EXPECT_EQ(s.obj(spare(0))->getComponent<buttonManager>()->değer, c.result);
    // A result equal to the target opens the spare slot with its own clip: 9 x 8 = 72 with target
    // 72 gives "AçılButon 1", while 42 with target 500 gives the plain one.
    EXPECT_EQ(s.clip(spare(0)), c.result == c.target ? "AçılButon 1" : "AçılButon");
    EXPECT_FALSE(s.visible(spare(1)));
    EXPECT_EQ(s.board->upÇıkanSonuç, c.result);
    // With no first number held and both indexes moved from 0 to 1, the next move fills the second
    // row and the second spare slot.
    EXPECT_FALSE(s.board->seçim1);
    EXPECT_EQ(s.board->satırIndex, 1);
    EXPECT_EQ(s.board->sayıDeğerIndex, 1);

    // Both used numbers close and hide 0.2 s after their press; the others stay.
    EXPECT_EQ(s.clip(num(0)), "KapanButon");
    // The two advances bracket the closing delay: at 0.18 s the second number must still show, and
    // at 0.22 s both must be gone.
    s.drive.advance(0.18);
    EXPECT_TRUE(s.visible(num(1)));
    s.drive.advance(0.04);
    EXPECT_FALSE(s.visible(num(0)));
    EXPECT_FALSE(s.visible(num(1)));
    EXPECT_TRUE(s.visible(num(2)));
}

// The target of 500 lies far from the results, so those cases never count as a hit. Differences
// stop at zero (4 - 7 gives 0, not -3) and quotients drop the remainder (8 / 3 gives 2, 2 / 9
// gives 0). A zero is a valid result and still fills a spare slot.
INSTANTIATE_TEST_SUITE_P(Rule, BoardMove,
                         ::testing::Values(MoveCase{"Sum", {5, 4, 1, 1, 1, 20}, 500, 0, "+", 9},
                                           MoveCase{"EqualDifferenceIsZero", {9, 9, 1, 1, 1, 20}, 500, 1, "-", 0},
                                           MoveCase{"NegativeDifferenceIsZero", {4, 7, 1, 1, 1, 20}, 500, 1, "-", 0},
                                           MoveCase{"Product", {6, 7, 1, 1, 1, 20}, 500, 2, "x", 42},
                                           MoveCase{"QuotientTruncates", {8, 3, 1, 1, 1, 20}, 500, 3, "/", 2},
                                           MoveCase{"SmallByLargeIsZero", {2, 9, 1, 1, 1, 20}, 500, 3, "/", 0},
                                           MoveCase{"SevenByTwo", {7, 2, 1, 1, 1, 20}, 500, 3, "/", 3},
                                           MoveCase{"HitPlaysTheHitClip", {9, 8, 1, 1, 1, 20}, 72, 2, "x", 72}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardMoves, ZeroResultIsASpareNumberForLaterMoves) {
    // Zero is easily mistaken for an empty slot. Here it must survive as a usable number: it fills
    // spare 0, serves as the first number of row 1, and its sum with 5 goes to spare 1.
    Screen s(onBoard());
    s.puzzle({9, 9, 5, 1, 1, 20}, 500);
    s.move(num(0), 1, num(1));    // 9 - 9 = 0
    s.move(spare(0), 0, num(2));  // 0 + 5 = 5
    EXPECT_EQ(s.text(cell(1, 0)), "0");
    EXPECT_EQ(s.text(cell(1, 4)), "5");
    EXPECT_EQ(s.text(spare(1)), "5");
    s.drive.advance(0.3);
    EXPECT_FALSE(s.visible(spare(0)));  // used once
    EXPECT_TRUE(s.visible(spare(1)));
}

// When before is empty the refusal happens in row 0. Otherwise a subtraction is played first,
// which moves the refusal to row 1 and can supply a zero as a spare number.
struct RefusedCase {
    const char* name;
    std::vector<int> numbers;
    std::vector<std::string> before;  // buttons of a first move (first, second) made before; op 1
    std::string first;
    int op;
    std::string refused;
    std::string other;  // the second number picked instead
    std::string expected;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedMove : public ::testing::TestWithParam<RefusedCase> {};

// A division by 0 (or a result beyond 32 bits) is refused: the row keeps its first number and
// sign, the second cell stays empty, no result or spare appears, the pressed number stays on the
// board, and the player can pick another second number.
TEST_P(RefusedMove, KeepsTheBoardWaitingForAnotherSecondNumber) {
    const RefusedCase& c = GetParam();
    Screen s(onBoard());
    s.puzzle(c.numbers, 999);
    if (!c.before.empty()) s.move(c.before[0], 1, c.before[1]);
    // Both indexes are read before the refused press, so the later checks can show that the
    // refusal did not advance them. They are 0 and 0 without a first move, 1 and 1 after one.
    const int row = s.board->satırIndex;
    const int slot = s.board->sayıDeğerIndex;

    s.press(c.first);
    s.press("işlemButonları[" + std::to_string(c.op) + "]");
    s.press(c.refused);
    // The player sees and hears the refusal: the row shakes and a sound plays.
    EXPECT_EQ(s.clip("satırlar[" + std::to_string(row) + "]"), "RefusedMove");
    EXPECT_TRUE(s.playing("refused"));
    // Half a second is well past the 0.2 s closing delay, so a number wrongly treated as used
    // would be hidden by now.
    s.drive.advance(0.5);

    EXPECT_TRUE(s.pressable(c.refused));
    EXPECT_EQ(s.clip(c.refused), "AçılButon");  // no closing clip: the number was not used
    EXPECT_EQ(s.text(cell(row, 2)), "");
    EXPECT_FALSE(s.visible(cell(row, 3)));
    EXPECT_FALSE(s.visible(cell(row, 4)));
    EXPECT_FALSE(s.visible(spare(slot)));
    // The first number is still held and its sign is already chosen, so the operation buttons stay
    // off and the barrier stays down: the board waits for a second number, and clearing remains
    // possible.
    EXPECT_TRUE(s.board->seçim1);
    EXPECT_EQ(s.board->satırIndex, row);
    EXPECT_FALSE(s.pressable("işlemButonları[0]"));
    EXPECT_TRUE(s.pressable("temizleButton"));
    EXPECT_FALSE(s.visible("tahtaEngel"));
    EXPECT_TRUE(s.logs->contains("refused"));

    // The sign is not pressed again. Picking another number completes the same row, for example 8
    // / 2 = 4 after 8 / 0 was refused.
    s.press(c.other);
    EXPECT_EQ(s.text(cell(row, 4)), c.expected);
    EXPECT_EQ(s.text(spare(slot)), c.expected);
    EXPECT_FALSE(s.board->seçim1);
    s.drive.advance(0.3);
    EXPECT_TRUE(s.visible(c.refused));  // still there for a later move
}

// The second case makes its own zero, 9 - 9 in spare 0, and then tries 8 / 0 before 8 / 2. The
// third multiplies 100000 by 100000, which is 10000000000 and exceeds the 32-bit maximum of
// 2147483647, while 100000 x 3 = 300000 fits.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedMove,
    ::testing::Values(
        RefusedCase{"DivisionByAPuzzleZero", {8, 0, 2, 1, 1, 20}, {}, num(0), 3, num(1), num(2), "4"},
        RefusedCase{"DivisionByAZeroResult", {9, 9, 8, 2, 1, 20}, {num(0), num(1)}, num(2), 3, spare(0), num(3), "4"},
        RefusedCase{"ProductBeyond32Bits", {100000, 100000, 3, 1, 1, 20}, {}, num(0), 2, num(1), num(2), "300000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct StateStep {
    const char* after;
    bool barrier;
    bool operations;
    bool clear;
    bool numbers;
};

TEST(BoardStates, BarrierOperationsAndClearFollowTheMove) {
    Screen s(onBoard());
    s.puzzle({1, 2, 3, 4, 5, 20}, 500);
    // The rows follow one continuous play, so their order must match the presses below. The
    // barrier is up only between the first number and the operation, which is also the only time
    // the operation buttons work. Clearing is possible from the first press until the board has
    // been cleared.
    const std::vector<StateStep> steps = {
        {"screen start", false, false, false, true}, {"first number", true, true, true, false},
        {"operation", false, false, true, true},     {"second number", false, false, true, true},
        {"clear", false, false, false, true},
    };
    // The label of the step is added to each failure, because the same expectations run five times
    // and would otherwise be hard to tell apart.
    auto check = [&](const StateStep& st) {
        EXPECT_EQ(s.visible("tahtaEngel"), st.barrier) << st.after;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.pressable("işlemButonları[" + std::to_string(i) + "]"), st.operations) << st.after;
        EXPECT_EQ(s.pressable("temizleButton"), st.clear) << st.after;
    };
    check(steps[0]);
    s.press(num(0));
    check(steps[1]);
    s.press("işlemButonları[0]");
    check(steps[2]);
    s.press(num(1));
    check(steps[3]);
    s.press("temizleButton");
    check(steps[4]);
}

TEST(BoardStates, NumbersUnderTheBarrierDoNothing) {
    Screen s(onBoard());
    s.puzzle({1, 2, 3, 4, 5, 20}, 500);
    s.press(num(0));
    s.press(num(1));  // covered by the barrier
    // The held number stays 1. A press that got through the barrier would have replaced it with 2
    // or filled the second cell of the row.
    EXPECT_EQ(s.board->upRakam1, 1);
    EXPECT_FALSE(s.visible(cell(0, 2)));
    s.drive.advance(0.3);
    EXPECT_TRUE(s.visible(num(1)));
}

TEST(BoardButtons, AUsedNumberCannotBePressedAgainWhileItCloses) {
    Screen s(onBoard());
    s.puzzle({1, 2, 3, 4, 5, 20}, 500);
    // After the move both numbers remain on screen until their closing delay ends. A press in that
    // time must neither start a new row nor hold a first number.
    s.move(num(0), 0, num(1));
    s.press(num(1));  // within 0.2 s of its use
    EXPECT_FALSE(s.board->seçim1);
    EXPECT_EQ(s.board->satırIndex, 1);
}

TEST(BoardButtons, AClearWithinTheClosingTimeKeepsTheNumbersShown) {
    Screen s(onBoard());
    s.puzzle({1, 2, 3, 4, 5, 20}, 500);
    s.move(num(0), 0, num(1));
    // The clear comes at 0.1 s, while the hiding of both used numbers is still pending. Advancing
    // to 0.4 s passes the moment at which they would have been hidden, so a hide that outlived the
    // clear would show up here.
    s.drive.advance(0.1);
    s.press("temizleButton");
    s.drive.advance(0.3);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(s.pressable(num(i))) << i;
}

TEST(BoardClear, BringsBackThePuzzleAndKeepsTheCloseResult) {
    Screen s(onBoard(GameType::kFiveSeries));
    s.puzzle({6, 1, 2, 5, 3, 90}, 100);
    s.move(num(5), 0, num(0));    // 96, 4 away
    s.move(spare(0), 1, num(4));  // 93
    s.drive.advance(0.3);
    s.press("temizleButton");

    for (int r = 0; r < 5; ++r) {
        EXPECT_FALSE(s.visible("satırlar[" + std::to_string(r) + "]")) << r;
        // The cell's own active flag is read, because a hidden row could mask a cell that was left
        // switched on and would reappear with the next move.
        for (int k = 0; k < 5; ++k) EXPECT_FALSE(s.obj(cell(r, k))->activeSelf()) << r << k;
    }
    const int numbers[6] = {6, 1, 2, 5, 3, 90};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(s.pressable(num(i))) << i;
        EXPECT_EQ(s.text(num(i)), std::to_string(numbers[i]));
        EXPECT_EQ(s.clip(num(i)), "AçılButon");
    }
    // All five spare slots get the closing clip, although only two were filled before the clear.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(s.visible(spare(i)));
        EXPECT_EQ(s.clip(spare(i)), "KapanButon 1");
    }
    EXPECT_EQ(s.text("mainNumber"), "100");
    // Clearing undoes the moves but not the best distance: 96 was 4 away, and the later 93, which
    // is 7 away, did not replace it.
    EXPECT_EQ(s.player->kaçYaklaşık, 4);
    EXPECT_EQ(s.board->satırIndex, 0);
    EXPECT_EQ(s.board->sayıDeğerIndex, 0);

    // With the indexes back at 0, the next move writes 6 + 1 = 7 into the first row again.
    s.move(num(0), 0, num(1));  // the first row again
    EXPECT_EQ(s.text(cell(0, 4)), "7");
}

TEST(BoardPuzzle, NumbersAndTargetAreShownAndCarried) {
    Screen s(onBoard());
    s.puzzle({3, 8, 1, 9, 6, 75}, 812);
    const int numbers[6] = {3, 8, 1, 9, 6, 75};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.text(num(i)), std::to_string(numbers[i]));
        EXPECT_EQ(s.obj(num(i))->getComponent<buttonManager>()->değer, numbers[i]);
    }
    EXPECT_EQ(s.text("mainNumber"), "812");
}

TEST(BoardPuzzle, FiveMovesFillTheBoardAndTheLastNumberStartsNothing) {
    Screen s(onBoard());
    // Each move consumes two numbers and adds one, so six numbers allow exactly five moves. The
    // spares become 2, 2 and 21, then 2 + 2 = 4, then 21 + 4 = 25.
    s.puzzle({1, 1, 1, 1, 1, 20}, 999);
    s.move(num(0), 0, num(1));
    s.move(num(2), 0, num(3));
    s.move(num(4), 0, num(5));
    s.move(spare(0), 0, spare(1));
    s.move(spare(2), 0, spare(3));
    EXPECT_EQ(s.text(cell(4, 4)), "25");
    // The last number has no partner and no row left. Pressing it must not hold it as a first
    // number, and it must stay on the board.
    s.press(spare(4));
    EXPECT_FALSE(s.board->seçim1);
    s.drive.advance(0.3);
    EXPECT_TRUE(s.pressable(spare(4)));
}

// [SECTION] approximate results

struct CloseCase {
    int gameType;
    // A tracked game type keeps the best distance and shows the banner. A reported one also sends
    // that distance to the backend. Of the five types, the duel does both and the five-puzzle
    // series only tracks.
    bool tracked;
    bool reported;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << "game type " << c.gameType; }

class CloseResults : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseResults, BestDistanceBannerAndDuelReports) {
    const CloseCase& c = GetParam();
    Screen s(onBoard(c.gameType));
    // The dash marks a banner that nobody has written, which tells an untouched text apart from
    // one set to something else.
    s.board->açılT2->text = "-";
    s.puzzle({6, 1, 2, 5, 3, 90}, 100);

    // Each entry is first number, operation index and second number. The index is kept as text so
    // that it fits the same vector, and is converted when the move is made.
    const std::vector<std::vector<std::string>> moves = {
        {num(5), "0", num(0)},    // 96: 4 away
        {spare(0), "1", num(4)},  // 93: 7 away
        {spare(1), "0", num(3)},  // 98: 2 away
        {num(1), "0", num(2)},    // 3: 97 away, changes nothing
    };
    // The best distance only improves: 7 does not replace 4, 2 does, and 97 is outside the window.
    const std::vector<int> best = {4, 4, 2, 2};
    const std::vector<std::string> banner = {"4 y.", "4 y.", "2 y.", "2 y."};
    for (std::size_t i = 0; i < moves.size(); ++i) {
        s.move(moves[i][0], std::stoi(moves[i][1]), moves[i][2]);
        EXPECT_EQ(s.player->kaçYaklaşık, c.tracked ? best[i] : 0) << i;
        EXPECT_EQ(s.text("açılT2"), c.tracked ? banner[i] : "-") << i;
    }
    if (c.tracked)
        EXPECT_EQ(s.clip("Açıl2"), "LevelAçılKapan");
    else
        EXPECT_EQ(s.clip("Açıl2"), "");
    // The second move sends 4 again although its own distance is 7: a row inside the window
    // reports the best so far, not its own distance. The fourth row, 97 away, sends nothing, so
    // four moves give three events.
    const std::vector<std::string> sent =
        c.reported ? std::vector<std::string>{"chalP p=int:4", "chalP p=int:4", "chalP p=int:2"}
                   : std::vector<std::string>{};
    EXPECT_EQ(s.eventLines(), sent);
    // Unlike the best, this field holds the distance of the latest row, even one far outside the
    // window. Untracked types leave it at 0.
    EXPECT_EQ(s.board->yaklaşıkSonuç, c.tracked ? 97 : 0);
}

INSTANTIATE_TEST_SUITE_P(ByGameType, CloseResults,
                         ::testing::Values(CloseCase{GameType::kLevelPath, false, false},
                                           CloseCase{GameType::kDuel, true, true},
                                           CloseCase{GameType::kFiveSeries, true, false},
                                           CloseCase{GameType::kTimedSeries, false, false},
                                           CloseCase{GameType::kPractice, false, false}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.gameType); });

TEST(CloseResults, AHitLeavesTheBannerAndTheBest) {
    Screen s(onBoard(GameType::kFiveSeries));
    s.board->açılT2->text = "-";
    s.puzzle({9, 8, 1, 1, 1, 20}, 72);
    // A previous best of 5 is planted because a hit has distance 0. If the hit were handled as a
    // close result, the 5 and the dash would both be overwritten.
    s.player->kaçYaklaşık = 5;
    s.move(num(0), 2, num(1));  // 72, a hit
    EXPECT_EQ(s.text("açılT2"), "-");
    EXPECT_EQ(s.player->kaçYaklaşık, 5);
}

// The edges of the close-result window, in both game types that keep it: a row ending exactly 1
// or 9 away counts, one ending 10 away does not.
struct Edge {
    const char* name;
    int gameType;
    int second;  // numaralar[5] (90) with this number: + for 99 and 91, x for 90
    int op;
    int distance;
    bool counts;
};
void PrintTo(const Edge& c, std::ostream* os) { *os << c.name; }

class CloseWindow : public ::testing::TestWithParam<Edge> {};

TEST_P(CloseWindow, OneAndNineAwayCountTenAwayDoesNot) {
    const Edge& c = GetParam();
    Screen s(onBoard(c.gameType));
    s.board->açılT2->text = "-";
    // The puzzle counter, the zero total and the one-second countdown matter to the five-puzzle
    // series, which turns the distance into points when time runs out. The duel runs through the
    // same preparation.
    s.player->kaçıncıSoru = 3;
    s.board->beşSoruPuan = 0;
    s.puzzle({9, 1, 2, 2, 2, 90}, 100);
    s.board->timeLimit = 1.0f;
    s.board->timerStop();
    s.board->timerBegin();
    s.drive.advance(0.1);

    s.move(num(5), c.op, num(c.second));
    // The distance of the row is recorded even at 10. Only the best distance, the banner and the
    // event depend on the window.
    EXPECT_EQ(s.board->yaklaşıkSonuç, c.distance);
    EXPECT_EQ(s.player->kaçYaklaşık, c.counts ? c.distance : 0);
    EXPECT_EQ(s.text("açılT2"), c.counts ? std::to_string(c.distance) + " y." : "-");
    const bool duel = c.gameType == GameType::kDuel;
    EXPECT_EQ(s.eventLines(), duel && c.counts ? std::vector<std::string>{"chalP p=int:" + std::to_string(c.distance)}
                                               : std::vector<std::string>{});
    if (duel) return;
    // Together with the 0.1 s already run, this passes the one-second limit.
    s.drive.advance(1.1);  // the five-puzzle series scores the puzzle at its time-up
    ASSERT_TRUE(s.visible("beşSoruDevam"));
    // A close result earns 100 points less 10 for each step away: 1 away gives 90, 9 away gives
    // 10, and a row outside the window gives 0.
    const int points = c.counts ? 100 - 10 * c.distance : 0;
    EXPECT_EQ(s.text("beşSoruTexts[0]"), std::to_string(points));
    EXPECT_EQ(s.board->beşSoruPuan, points);
    // The third mark stands for a close result and the second for none, so exactly one of these
    // two is shown.
    EXPECT_EQ(s.visible("beşSoruGos[2]"), c.counts);
    EXPECT_EQ(s.visible("beşSoruGos[1]"), !c.counts);
}

INSTANTIATE_TEST_SUITE_P(Edges, CloseWindow,
                         ::testing::Values(Edge{"DuelOneAway", GameType::kDuel, 0, 0, 1, true},
                                           Edge{"DuelNineAway", GameType::kDuel, 1, 0, 9, true},
                                           Edge{"DuelTenAway", GameType::kDuel, 1, 2, 10, false},
                                           Edge{"FiveSeriesOneAway", GameType::kFiveSeries, 0, 0, 1, true},
                                           Edge{"FiveSeriesNineAway", GameType::kFiveSeries, 1, 0, 9, true},
                                           Edge{"FiveSeriesTenAway", GameType::kFiveSeries, 1, 2, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] solution panel

TEST(SolutionPanel, ShowsTheLinesThatHaveText) {
    Screen s(onBoard());
    const std::vector<std::string> lines = {"8 x 7 = 56", "", "56 + 4 = 60", "", ""};
    for (int i = 0; i < 5; ++i) s.player->çözümTexts[i]->getComponent<engine::Text>()->text = lines[i];
    // The texts must be in place before the panel opens, since opening it is what switches each
    // line on or off.
    s.board->çözümPanelAç();
    EXPECT_TRUE(s.visible("çözümPanel"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.obj("çözümTexts[" + std::to_string(i) + "]")->activeSelf(), !lines[i].empty()) << i;
}

}  // namespace
