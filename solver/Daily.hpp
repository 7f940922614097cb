#pragma once
// The daily set: five puzzles for one UTC day, the same on every machine, drawn from the day
// alone and graded by the solver from easy to hard.
//
// Difficulty measure: the number of moves of the shortest exact way to the target (what the
// solver's shortest chain counts; 1 to 5, five using all six numbers). Puzzle k of the day
// (k = 1 ... 5) has numbers drawn as the five-puzzle series draws them (five 1-9, one 20-98) and
// a target in its range (110-999) whose shortest exact way is exactly k moves: each is exact and
// each needs one move more than the one before. For k = 3 to 5 the target is drawn too and the
// draw repeated until it fits; few drawn targets have a way of 1 or 2 moves, so for those the
// target is picked among the values such a way reaches and no other shorter one does.
#include <array>
#include <cstdint>
#include <vector>

#include "solver/Draw.hpp"
#include "solver/Solver.hpp"

namespace solver {

struct DailyPuzzle {
    Puzzle puzzle;
    int moves = 0;            // the difficulty: moves of the shortest exact way
    std::vector<Move> way;    // one such way, for the solution card
    std::uint32_t draws = 0;  // candidates drawn for this one (the grading's cost)
};

inline constexpr int kDailyPuzzles = 5;

// `day`: days since 1970-01-01 (UTC).
std::array<DailyPuzzle, kDailyPuzzles> dailySet(std::int64_t day, Solver& solver);

}  // namespace solver
