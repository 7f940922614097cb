#include <gtest/gtest.h>

#include "game/play/DailySet.hpp"

// The share text of a fixture set: the day, the points, one line per puzzle with its distance
// and seconds as symbols at every band edge, and none of the puzzles' numbers.
TEST(DailyShare, OneLinePerPuzzleInSymbols) {
    const std::array<DailySet::Outcome, solver::kDailyPuzzles> outcomes{{
        {0, 5},    // exact, fast
        {3, 6},    // 3 away is still close
        {4, 15},   // 4 to 9 away
        {9, 30},   // the last close band, full time
        {-1, 30},  // no result
    }};
    EXPECT_EQ(DailySet::shareText(20811, 1234, outcomes),
              "Tebrun 2026-12-24 · 1234\n"
              "1 ■■■ ▁\n"
              "2 ■■□ ▂\n"
              "3 ■□□ ▃\n"
              "4 ■□□ ▇\n"
              "5 □□□ ▇");
    EXPECT_EQ(DailySet::dateText(0), "1970-01-01");
    EXPECT_EQ(DailySet::dateText(20454), "2026-01-01");
}
