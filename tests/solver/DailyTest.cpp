#include "solver/Daily.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr std::int64_t kDay20261224 = 20811;  // days since 1970-01-01

}  // namespace

// Checked with the plain search: each exact, each needing exactly one move more than the one
// before, a day after a day over two years of days.
TEST(Daily, FivePuzzlesExactAndRisingByShortestWay) {
    solver::Solver fast;
    for (std::int64_t day = kDay20261224 - 365; day < kDay20261224 + 365; day += 73) {
        SCOPED_TRACE("day " + std::to_string(day));
        const auto set = solver::dailySet(day, fast);
        for (int k = 0; k < solver::kDailyPuzzles; ++k) {
            const auto& d = set[static_cast<std::size_t>(k)];
            const auto plain = solver::solvePlain(d.puzzle.numbers, d.puzzle.target, solver::Rules::board);
            ASSERT_TRUE(plain);
            EXPECT_TRUE(plain->exact);
            EXPECT_EQ(plain->minMoves, k + 1);
            EXPECT_EQ(d.moves, k + 1);
            EXPECT_EQ(solver::replayMoves(d.puzzle.numbers, d.way, solver::Rules::board), d.puzzle.target);
        }
    }
}

// Every machine: the set depends on the day alone (no state carried between calls), and a
// pinned day gives these five puzzles (splitmix64 and the solver are the same everywhere).
TEST(Daily, SameSetForADayEverywhere) {
    solver::Solver a, b;
    const auto first = solver::dailySet(kDay20261224, a);
    solver::dailySet(kDay20261224 + 1, b);
    const auto again = solver::dailySet(kDay20261224, b);
    for (int k = 0; k < solver::kDailyPuzzles; ++k) {
        EXPECT_EQ(first[static_cast<std::size_t>(k)].puzzle.numbers, again[static_cast<std::size_t>(k)].puzzle.numbers);
        EXPECT_EQ(first[static_cast<std::size_t>(k)].puzzle.target, again[static_cast<std::size_t>(k)].puzzle.target);
    }
    const auto next = solver::dailySet(kDay20261224 + 1, a);
    EXPECT_NE(first[4].puzzle.numbers, next[4].puzzle.numbers);
    std::string pinned;
    for (const auto& d : first) {
        for (auto n : d.puzzle.numbers) pinned += std::to_string(n) + " ";
        pinned += "-> " + std::to_string(d.puzzle.target) + "; ";
    }
    EXPECT_EQ(
        pinned,
        "9 3 2 8 4 44 -> 396; 7 5 9 2 6 35 -> 251; 9 5 7 8 5 89 -> 530; 5 5 1 5 2 56 -> 870; 2 8 3 8 6 42 -> 773; ");
}

// Over a year of days no puzzle needs the fallback.
TEST(Daily, EveryDayFindsEachLength) {
    solver::Solver fast;
    std::uint32_t most = 0;
    for (std::int64_t day = kDay20261224; day < kDay20261224 + 366; ++day) {
        const auto set = solver::dailySet(day, fast);
        for (const auto& d : set) most = std::max(most, d.draws);
        for (int k = 0; k < solver::kDailyPuzzles; ++k) ASSERT_EQ(set[static_cast<std::size_t>(k)].moves, k + 1) << day;
    }
    EXPECT_LT(most, 20000u);
    std::printf("most candidates for one puzzle: %u\n", most);
}
